#include "gui/base/Strings.h"

#include <unordered_map>

namespace corvane::gui {

namespace {

// Control ids carry their tooltips; other ids are texts of the windows.
const std::unordered_map<int, const char*>& Table() {
    static const std::unordered_map<int, const char*> table = {};
    return table;
}

} // namespace

QString LoadText(int id) {
    const auto found = Table().find(id);
    return found == Table().end() ? QString() : QString::fromUtf8(found->second);
}

bool HasText(int id) {
    return Table().count(id) != 0;
}

} // namespace corvane::gui
