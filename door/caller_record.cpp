/*
 * Holds the one caller record the callers of Caller share, built on first use.
 */
#include "door/caller_record.h"

CallerRecord& Caller() {
  static CallerRecord record;
  return record;
}
