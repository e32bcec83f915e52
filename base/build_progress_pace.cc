#include "base/build_progress_pace.h"

namespace sorvane {

bool BuildProgressPace::Due(qint64 rows_read) {
  if (!since_start_.isValid()) since_start_.start();
  if (rows_read % kRowsPerLook != 1) return false;
  if (since_start_.elapsed() < threshold_.count()) return false;
  if (since_shown_.isValid() && since_shown_.elapsed() < kShowIntervalMs) return false;
  since_shown_.start();
  return true;
}

}  // namespace sorvane
