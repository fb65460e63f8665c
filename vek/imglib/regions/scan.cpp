#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/scan.h>
#include <vek/imglib/simd.h>

#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace vek {

namespace {

/// A picture's runs, chained by label.
///
/// Regions are filled one after another, and not as their runs turn up. That keeps the runs of a region
/// together in their pool, which would otherwise be shuffled a little more by every scan.
class RunChains {
public:
    void add(int32_t label, const imgrunlength& run)
    {
        const auto [entry, is_new] = last_of_.try_emplace(label);
        if (is_new)
            chains_.push_back({label, links_.size()});
        else
            links_[entry->second].next = links_.size();
        entry->second = links_.size();
        links_.push_back({run, 0});
    }

    int fill(imgregset* set) const
    {
        for (const auto& [label, first] : chains_) {
            imgregion* region;
            if (imgregset_add(set, label, &region) < 0)
                return -1;
            uint32_t index = first;
            do {
                const auto& [run, next] = links_[index];
                if (imgregion_segment_add(region, run.y, run.x1, run.x2) < 0)
                    return -1;
                index = next;
            } while (index != 0);
        }
        return 0;
    }

private:
    struct Link {
        imgrunlength run;
        uint32_t next; ///< 0 at the end
    };

    std::vector<Link> links_;
    std::vector<std::pair<int32_t, uint32_t>> chains_; ///< label and first link
    std::pmr::monotonic_buffer_resource nodes_;
    std::pmr::unordered_map<int32_t, uint32_t> last_of_{&nodes_};
};

template <imgspec kind>
void collect_runs(RunChains* chains, Source area)
{
    for (int32_t y = 0; y < area.height; ++y) {
        const LabelRow<kind> row{area.row(y), area.width};
        row.for_each_stretch([&](ptrdiff_t begin, ptrdiff_t end) {
            if (const uint32_t label = row[begin])
                chains->add(label,
                            imgrunlength{area.rect.top + y, static_cast<int32_t>(area.rect.left + begin),
                                         static_cast<int32_t>(area.rect.left + end - 1)});
        });
    }
}

template <imgspec kind>
int scan(RegionScanner* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != kind || !self->set)
        return -1;
    // The rectangle may be the box of a region that is about to go.
    const Source area(img, area_clipped(img, roi));
    imgregset_clear(self->set);
    self->set->width = img->width;
    self->set->height = img->height;
    return catch_no_memory([&] {
        RunChains chains;
        vectorised<collect_runs<kind>>(&chains, area);
        return chains.fill(self->set);
    });
}

} // namespace

VEK_OPERATOR(bwregionop, img1op, .exec = adapt<scan<imgspec_grey>>);
VEK_OPERATOR(rgbregionop, img1op, .exec = adapt<scan<imgspec_colour>>);

int bwregionop_config(bwregionop* self, imgregset* set)
{
    self->set = set;
    return 0;
}

int rgbregionop_config(rgbregionop* self, imgregset* set)
{
    self->set = set;
    return 0;
}

} // namespace vek
