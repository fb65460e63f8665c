// The model behind a list tool: the elements, the selection, and what has changed in them.
//
// An element has an id, which is the application's and may repeat, and a ref, which is unique and is what the
// clients call it. Three change texts ("3,7,12") collect the refs that were added, removed, or changed in
// their state. An operation empties them first, unless it has a `reset` argument and that is false.
//
// Elements are found by hash, by ref and by id, so a change costs the same in a list of any length.
// Where memory runs out an operation gives -1, false or `back`; the texts then tell how far it has come.
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/objects/list.h>
#include <vek/objects/mstr.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace vek {

class ListBrowserClient {
public:
    /// The ref of the first element that a model is given, and one that no element ever has.
    static const uint32_t front;
    static const uint32_t back;

    ListBrowserClient() = default;
    ListBrowserClient(const ListBrowserClient&) = delete;
    ListBrowserClient& operator=(const ListBrowserClient&) = delete;

    /// Adds an element in front of the one whose ref is `before`, or else at the end. Gives its ref.
    uint32_t Insert(uint32_t id, uint32_t before, bool reset);

    /// The same with a ref of the caller's. False if that is in use, or is `back`.
    bool InsertAt(uint32_t id, uint32_t before, uint32_t ref, bool reset);

    /// Remove every element with that id, one element, or the selected ones. A ref that is asked for counts
    /// as removed even if no element had it.
    int Delete(uint32_t id, bool reset);
    int DeleteRef(uint32_t ref, bool reset);
    int DeleteSelected();

    /// Selects or deselects. The last of the other selected elements counts as changed too, since being last
    /// is part of the state. For an unknown ref: -1, and it counts as removed.
    int ToggleSelection(uint32_t ref, bool reset);

    /// The same for every element with that id, or for all, that is not yet as `select` says.
    int SelectId(uint32_t id, bool select);
    int SelectAll(bool select);

    /// Deselects the element that was selected first and gives its id. False if there is none.
    bool PopSelection(uint32_t& id);

    bool IsSelected() const;
    bool IsSelected(uint32_t ref) const;
    bool IsValidRef(uint32_t ref) const;
    uint32_t NumSelected() const;

    /// One walk over the elements, and one over the selection from its oldest. They give false, and leave the
    /// output alone, at the end and after any change to the elements or the selection.
    bool GetFirst(uint32_t& id) const;
    bool GetNext(uint32_t& id) const;
    bool GetFirstRef(uint32_t& ref) const;
    bool GetNextRef(uint32_t& ref) const;
    bool GetFirstSelected(uint32_t& id) const;
    bool GetNextSelected(uint32_t& id) const;
    bool GetFirstSelectedRef(uint32_t& ref) const;
    bool GetNextSelectedRef(uint32_t& ref) const;

    bool GetLastSelected(uint32_t& id) const;
    bool GetLastSelectedRef(uint32_t& ref) const;

    /// Copy a change text, or write the refs of all elements in the same form.
    int GetAddedString(std::string& text) const;
    int GetRemovedString(std::string& text) const;
    int GetStateDiffString(std::string& text) const;
    int GetElementsString(std::string& text) const;

    int AppendToAddedString(uint32_t ref);
    int AppendToRemovedString(uint32_t ref);
    int AppendToStateDiffString(uint32_t ref);

private:
    struct Element {
        uint32_t id;
        uint32_t ref;
        bool selected;
        uint64_t rank; ///< grows along the list, while `ranked_`
        lnode in_list;
        lnode in_selection;
        lnode in_namesakes;
    };

    Element* find(uint32_t ref);
    Element* first_selected() const;
    Element* last_selected() const;
    const Element* walk_list(const lnode* next) const;
    const Element* walk_selection(const lnode* next) const;
    std::vector<Element*> with_id(uint32_t id);

    void add(uint32_t id, uint32_t before, uint32_t ref);
    void remove(Element* element);
    void toggle(Element* element);
    void end_walks();
    int change(bool reset, auto work);

    std::unordered_map<uint32_t, Element> by_ref_;
    std::unordered_map<uint32_t, list> namesakes_; ///< the elements of each id, in no particular order
    list elements_{};
    list selection_{}; ///< oldest first
    bool ranked_ = true;
    uint32_t next_ref_ = front;

    std::string added_;
    std::string removed_;
    std::string state_diff_;

    /// What each walk gives next; null once it is over.
    mutable const lnode* element_cursor_ = nullptr;
    mutable const lnode* selection_cursor_ = nullptr;
};

/// The values of the field "ItemState".
inline constexpr int16_t item_unselected = 0, item_selected = 1, item_selected_last = 5;

// The same through a handle, with numbers as texts. They are read like C's constants and written in decimal;
// where a member gives false, the output is "0". A function empties the change texts before it changes the
// model, unless its name ends in "Extend".

/// Makes a model and leaves it in the handle. 0 or -1.
int listbrowserclient_init(void** handle);

/// Destroys the model, if there is one. The handle keeps its value.
void listbrowserclient_term(void** handle);

/// An empty `before` is the end. 1, but 0 if the new ref is 0, and -1 if memory runs out.
int listbrowserclient_Insert(void** handle, const str* id, const str* before, str* ref);
int listbrowserclient_InsertExtend(void** handle, const str* id, const str* before, str* ref);
int listbrowserclient_InsertAt(void** handle, const str* id, const str* before, const str* ref);
int listbrowserclient_InsertAtExtend(void** handle, const str* id, const str* before, const str* ref);

int listbrowserclient_Delete(void** handle, const str* id);
int listbrowserclient_DeleteExtend(void** handle, const str* id);
int listbrowserclient_DeleteSelected(void** handle);

int listbrowserclient_SelectId(void** handle, const str* id, int select);
int listbrowserclient_SelectAll(void** handle, int select);
int listbrowserclient_ToggleSelection(void** handle, const str* ref);
int listbrowserclient_PopSelection(void** handle, str* id);
int listbrowserclient_IsSelected(void** handle);

int listbrowserclient_GetFirst(void** handle, str* id);
int listbrowserclient_GetNext(void** handle, str* id);
int listbrowserclient_GetFirstRef(void** handle, str* ref);
int listbrowserclient_GetNextRef(void** handle, str* ref);
int listbrowserclient_GetFirstSelected(void** handle, str* id);
int listbrowserclient_GetNextSelected(void** handle, str* id);
int listbrowserclient_GetFirstSelectedRef(void** handle, str* ref);
int listbrowserclient_GetNextSelectedRef(void** handle, str* ref);
int listbrowserclient_GetLastSelected(void** handle, str* id);
int listbrowserclient_GetLastSelectedRef(void** handle, str* ref);

/// The whole selection, oldest first. They use up the walk over it. 0 or -1.
int listbrowserclient_GetSelected(void** handle, mstr* ids);
int listbrowserclient_GetSelectedRef(void** handle, mstr* refs);

/// The texts as arrays. 0 or -1.
int listbrowserclient_GetAddedString(void** handle, mstr* refs);
int listbrowserclient_GetRemovedString(void** handle, mstr* refs);
int listbrowserclient_GetStateDiffString(void** handle, mstr* refs);
int listbrowserclient_GetElementsString(void** handle, mstr* refs);

/// Gives `states` one record for each ref, and fills whichever it has of the fields "ItemName" (string) and
/// "ItemState" (int16). 0, or -1 if it cannot be sized.
int listbrowserclient_BuildStateCont(void** handle, const mstr* refs, mrcrd* states);

} // namespace vek
