// RunControl: the search's stop flag (SearchRunning) and its yield to the
// window. One instance lives as long as the program; the run and the
// handlers that re-enter it during a yield share it and nothing else.
//
// Every long loop of a search calls YieldAndCheck() once per key or record
// and abandons its work when it returns false.
#pragma once

#include <functional>

namespace sorvane {

class RunControl {
 public:
  // Called at each yield; the window processes its pending events there.
  using YieldHook = std::function<void()>;

  RunControl() = default;
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // SearchRunning: true while a search is in progress; clearing it asks the
  // run to stop at its next check.
  bool running() const { return running_; }
  void set_running(bool running) { running_ = running; }

  // The hook runs inside YieldAndCheck(), at the first yield and then at one
  // yield in `every`: a hook that costs more than the work of one key (a
  // look at the clock, say) is not paid at every key. An empty hook yields
  // to nothing.
  void set_yield_hook(YieldHook hook, int every = 1) {
    hook_ = std::move(hook);
    hook_every_ = every < 1 ? 1 : every;
    until_hook_ = 0;
  }
  // The next yield runs the hook, whatever the count (a new run's first key).
  void HookAtNextYield() { until_hook_ = 0; }

  // Lets the window process its events, then returns running().
  bool YieldAndCheck() {
    if (hook_ && --until_hook_ <= 0) {
      until_hook_ = hook_every_;
      hook_();
    }
    return running_;
  }

 private:
  bool running_ = false;
  YieldHook hook_;
  int hook_every_ = 1;
  int until_hook_ = 0;
};

}  // namespace sorvane
