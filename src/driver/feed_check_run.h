#ifndef WIREMESH_DRIVER_FEED_CHECK_RUN_H_
#define WIREMESH_DRIVER_FEED_CHECK_RUN_H_

#include "check/check_observer.h"
#include "check/feed_check.h"
#include "check/survey_sink.h"
#include "driver/record_loop.h"
#include "driver/run.h"

// A check's loop over the records: the survey and the feeds' sink side by
// side (with no feed, the latter follows none).
LoopEnd feed_check_records(Run& run, CheckObserver& check, SurveySink& survey,
                           FeedCheckSink& feeds);

#endif  // WIREMESH_DRIVER_FEED_CHECK_RUN_H_
