// A small component for the engine's own sample scenes (tests/data): fields of each kind, an operation a
// button can call, and a routine that ticks twice a second.
#include <string>
#include <vector>

#include "platform/core/Register.h"

namespace engine {
namespace {

class SampleProbe : public Component {
  public:
    int value = 0;
    std::vector<int> list;
    Ref<GameObject> other;
    Ref<SampleProbe> peer;
    std::string text;
    int ticks = 0;
    bool ticking = false;

    void start() override {
        if (ticking) startRoutine(tick());
    }
    void Add(int n) { value += n; }

  private:
    Routine tick() {
        while (true) {
            co_await wait(0.5f);
            ++ticks;
        }
    }
};

const ComponentRegistrar<SampleProbe> reg("SampleProbe", [](auto& t) {
    t.field("value", &SampleProbe::value);
    t.field("list", &SampleProbe::list);
    t.field("other", &SampleProbe::other);
    t.field("peer", &SampleProbe::peer);
    t.field("text", &SampleProbe::text);
    t.field("ticks", &SampleProbe::ticks);
    t.field("ticking", &SampleProbe::ticking);
    t.method("Add", &SampleProbe::Add);
});

} // namespace
} // namespace engine
