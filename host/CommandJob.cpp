/*
 * Default construction allocates the lock that the job's holder then owns.
 */
#include "host/CommandJob.h"

CCommandJob::CCommandJob() : m_lock(new COsRecursiveLock) {}
