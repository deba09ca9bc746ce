// Who fills which dialog bar: each task registers the builder of its bar's contents under
// the bar's template id before the frame is created.
#pragma once

#include <functional>
#include <map>

namespace tb {

class DialogBar;

class DialogBarRegistry {
public:
    using Builder = std::function<void(DialogBar&)>;

    static DialogBarRegistry& Instance();

    // Replaces any earlier builder of the template.
    void Register(int templateId, Builder builder);
    void Unregister(int templateId);
    bool Has(int templateId) const;
    // Fills the bar when a builder is registered for its template; else leaves it empty.
    void Build(DialogBar& bar) const;

private:
    std::map<int, Builder> builders_;
};

}  // namespace tb
