// The list of labelled areas and its hand-over to the window surface.
#include "labelled_area.h"

#include <algorithm>
#include <vector>

#include "canvas_internal.h"
#include "platform/graphics.h"

namespace canvas {

namespace {

struct Entry {
    uint64_t id;
    AreaRole role;
    std::string label;
    int left, top, width, height;
};

// Built on first use and never destroyed, as the sprite registry: an area with static
// storage may go while the program exits. Kept in reading order.
std::vector<Entry>& entries() {
    static std::vector<Entry>* list = new std::vector<Entry>;
    return *list;
}

uint64_t lastId = 0;

bool readsBefore(const Entry& a, const Entry& b) {
    if (a.top != b.top) return a.top < b.top;
    if (a.left != b.left) return a.left < b.left;
    return a.id < b.id;
}

}  // namespace

namespace detail {

void publishLabelledAreas() {
    if (!windowOpen()) return;
    const std::vector<Entry>& list = entries();
    std::vector<labelledarea> out;
    out.reserve(list.size());
    for (const Entry& e : list) {
        out.push_back({e.role == AreaRole::button ? LABELLED_BUTTON : LABELLED_MESSAGE, e.left,
                       e.top, e.width, e.height, e.label.c_str()});
    }
    setlabelledareas(out.data(), static_cast<int>(out.size()));
}

}  // namespace detail

LabelledArea::LabelledArea(AreaRole role, const std::string& label, int left, int top,
                           int width, int height)
    : id_(++lastId) {
    std::vector<Entry>& list = entries();
    const Entry e{id_, role, label, left, top, width, height};
    list.insert(std::upper_bound(list.begin(), list.end(), e, readsBefore), e);
    detail::publishLabelledAreas();
}

LabelledArea::~LabelledArea() { remove(); }

void LabelledArea::remove() {
    if (id_ == 0) return;
    std::vector<Entry>& list = entries();
    const uint64_t id = id_;
    list.erase(std::find_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }));
    id_ = 0;
    detail::publishLabelledAreas();
}

}  // namespace canvas
