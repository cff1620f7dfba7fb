// The list of labelled areas and its hand-over to the window surface.
#include "labelled_area.h"

#include <algorithm>
#include <vector>

#include "canvas_internal.h"
#include "platform/graphics.h"
#include "sprite.h"

namespace canvas {

namespace {

struct Entry {
    uint64_t id;
    AreaRole role;
    std::string label;
    int left, top, width, height;
    const Sprite* shownWith;
};

// Built on first use and never destroyed, as the sprite registry: an area with static
// storage may go while the program exits. Kept in reading order.
std::vector<Entry>& entries() {
    static std::vector<Entry>* list = new std::vector<Entry>;
    return *list;
}

uint64_t lastId = 0;
// Areas came or went since the list was last handed down.
bool changed = false;

// The ids of the areas last handed to the surface, in order. An area's role, label and
// rectangle never change, so the ids say whether the list did.
std::vector<uint64_t>& handed() {
    static std::vector<uint64_t>* list = new std::vector<uint64_t>;
    return *list;
}

bool readsBefore(const Entry& a, const Entry& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.id < b.id;
}

}  // namespace

namespace detail {

bool labelledAreasChanged() { return changed; }

void publishLabelledAreas(bool always) {
    if (!windowOpen()) return;
    changed = false;
    std::vector<const Entry*> shown;
    for (const Entry& e : entries())
        if (!e.shownWith || e.shownWith->isVisible()) shown.push_back(&e);
    const auto sameArea = [](const Entry* e, uint64_t id) { return e->id == id; };
    if (!always &&
        std::equal(shown.begin(), shown.end(), handed().begin(), handed().end(), sameArea))
        return;
    handed().clear();
    std::vector<labelledarea> out;
    out.reserve(shown.size());
    for (const Entry* e : shown) {
        handed().push_back(e->id);
        const int role = e->role == AreaRole::button    ? LABELLED_BUTTON
                         : e->role == AreaRole::message ? LABELLED_MESSAGE
                                                        : LABELLED_DESCRIPTION;
        out.push_back({role, e->left, e->top, e->width, e->height, e->label.c_str()});
    }
    setlabelledareas(out.data(), static_cast<int>(out.size()));
}

}  // namespace detail

LabelledArea::LabelledArea(AreaRole role, const std::string& label, int left, int top, int width,
                           int height, const Sprite* shownWith)
    : id_(++lastId) {
    std::vector<Entry>& list = entries();
    const Entry e{id_, role, label, left, top, width, height, shownWith};
    list.insert(std::upper_bound(list.begin(), list.end(), e, readsBefore), e);
    changed = true;
}

LabelledArea::~LabelledArea() { remove(); }

void LabelledArea::remove() {
    if (id_ == 0) return;
    std::vector<Entry>& list = entries();
    const uint64_t id = id_;
    list.erase(std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }));
    id_ = 0;
    changed = true;
}

}  // namespace canvas
