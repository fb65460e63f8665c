/*
 * Turns regions, region sets and match sets into text on a stream. The functions for sets choose
 * how a region is shown, as_list() or as_picture(), and pass that to write_regions() or
 * write_pairs(), which walk the set and call it for each region; write_side() always lists. All
 * text goes through write(), whose failure is handed up through the callers and ends the output.
 */
#include <vek/imglib/regions/dump.h>
#include <vek/objects/number.h>

namespace vek {

namespace {

constexpr char pixel_mark = '\x95';

/// Writes the pieces in one call.
int write(stream* out, std::initializer_list<std::string_view> pieces)
{
    // The text is put together before the stream is touched, so if an append fails, none of these
    // pieces is written.
    Str text;
    for (const std::string_view piece : pieces)
        if (str_cat_view(&text, piece) < 0)
            return -1;
    return stream_write_str(out, &text) < 0 ? -1 : 0;
}

int end_line(stream* out)
{
    return write(out, {"\n"});
}

int write_picture(const imgregion* region, const lrect& area, stream* out)
{
    // An inverted area counts as empty, and the 64-bit difference cannot overflow for corners far
    // apart.
    const size_t width = std::max<int64_t>(int64_t{area.right} - area.left, 0);
    const std::string border(width, '-');
    if (write(out, {"+", border, "+"}) < 0)
        return -1;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::string line(width, ' ');
        // The fill has no bounds check and relies on the runs being clipped to the area. With
        // `area.left` at 10, a stretch from 12 to 15 marks columns 2 to 4.
        const auto mark = [&](int32_t, ptrdiff_t begin, ptrdiff_t end) {
            std::fill_n(line.begin() + (begin - area.left), end - begin, pixel_mark);
        };
        imgregion_clipped_runs(region, {area.left, y, area.right, y + 1}, mark);
        if (write(out, {"|", line, "|\n"}) < 0)
            return -1;
    }
    return write(out, {"+", border, "+"});
}

// The two ways to show a region.

auto as_list(stream* out)
{
    return [out](const imgregion* region) { return imgregion_list_output(region, out); };
}

// Holds the pointer and no copy, so the rectangle must outlive the returned function, as `whole`
// does in imgregset_output().
auto as_picture(const lrect* area, stream* out)
{
    return [area, out](const imgregion* region) { return imgregion_output(region, area, out); };
}

int write_regions(const imgregset* set, stream* out, auto show)
{
    for (const imgregion* region : imgregset_regions(set))
        if (show(region) < 0)
            return -1;
    // An empty set still gets this line end.
    return end_line(out);
}

int write_matches(const imgregmatchset* set, stream* out, auto show_match)
{
    for (const imgregmatch* match : imgregmatchset_matches(set))
        if (imgregmatch_isValid(match) && show_match(match) < 0)
            return -1;
    return end_line(out);
}

// Shows the reference region first, then the compared one. A failure of either skips the line end
// and stops the walk.
int write_pairs(const imgregmatchset* set, stream* out, auto show)
{
    return write_matches(set, out, [&](const imgregmatch* match) {
        if (show(assocRegMatchRefAss.first_partner(match)) < 0 ||
            show(assocRegMatchCmpAss.first_partner(match)) < 0)
            return -1;
        return end_line(out);
    });
}

int write_side(const imgregmatchset* set, const MatchAssoc& role, stream* out)
{
    return write_matches(set, out, [&](const imgregmatch* match) {
        return imgregion_list_output(role.first_partner(match), out);
    });
}

} // namespace

int imgrunlength_list_output(const imgrunlength* self, stream* out)
{
    return write(
        out, {"[ ", format_int32(self->y), " ", format_int32(self->x1), " ", format_int32(self->x2), " ]\n"});
}

// Two runs might give "0: [ 3 5 9 ]", "1: [ 4 5 8 ]" and an empty line. Number and run are written
// separately, so a failure between them leaves the number behind.
int imgregion_list_output(const imgregion* self, stream* out)
{
    uint32_t index = 0;
    for (const imgrunlength* run : imgregion_runs(self))
        if (write(out, {format_unsigned(index++), ": "}) < 0 || imgrunlength_list_output(run, out) < 0)
            return -1;
    return end_line(out);
}

int imgregion_output(const imgregion* self, const lrect* area, stream* out)
{
    // The strings of the picture can throw when memory runs out, which is caught here so that
    // callers see only a result code.
    return area ? catch_no_memory([&] { return write_picture(self, *area, out); }) : 0;
}

int imgregset_list_output(const imgregset* self, stream* out)
{
    return write_regions(self, out, as_list(out));
}

int imgregset_output(const imgregset* self, const lrect* area, stream* out)
{
    const lrect whole{0, 0, static_cast<int32_t>(self->width), static_cast<int32_t>(self->height)};
    return write_regions(self, out, as_picture(area ? area : &whole, out));
}

int imgregmatchset_list_output(const imgregmatchset* self, stream* out)
{
    return write_pairs(self, out, as_list(out));
}

int imgregmatchset_output(const imgregmatchset* self, const lrect* area, stream* out)
{
    // Without this test a null area would draw no pictures, but the line ends of write_pairs()
    // would still come out.
    return area ? write_pairs(self, out, as_picture(area, out)) : 0;
}

int imgregmatchset_list_output_Ref(const imgregmatchset* self, stream* out)
{
    return write_side(self, assocRegMatchRefAss, out);
}

int imgregmatchset_list_output_Cmp(const imgregmatchset* self, stream* out)
{
    return write_side(self, assocRegMatchCmpAss, out);
}

} // namespace vek
