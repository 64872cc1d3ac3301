/*
 * Binds a job's function to its arguments, so the base class can start a run without knowing their
 * types.
 */
#pragma once

#include <functional>
#include <tuple>
#include <utility>

#include "service/tasks/TimesTaskAbstract.h"

namespace QuorexCloud {

// A scheduled function with its stored arguments (none, one or four in this system).
template <class... Args>
class TimesTask : public TimesTaskAbstract {
  public:
    using Function = std::function<engine::Task<void>(Args...)>;

    TimesTask(std::int64_t nowMilliseconds, std::int64_t delayMilliseconds, std::int64_t intervalMilliseconds,
              int maxTimes, Function function, Args... args)
        : TimesTaskAbstract(nowMilliseconds, delayMilliseconds, intervalMilliseconds, maxTimes),
          mFunction(std::move(function)),
          mArguments(std::move(args)...) {}

  protected:
    // std::apply passes the stored arguments as lvalues; by-value parameters receive copies, and
    // the originals remain for the next run of a periodic job.
    engine::Task<void> ExecuteInternal() override { return std::apply(mFunction, mArguments); }

  private:
    Function mFunction;
    std::tuple<Args...> mArguments;
};

}  // namespace QuorexCloud
