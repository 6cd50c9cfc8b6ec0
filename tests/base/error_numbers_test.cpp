/*
 * Checks how a failed call's errno becomes an error number, first row by row for named kinds of
 * call, then for a caller that names none.
 */
#include "base/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct Reading {
  int err;
  FailedCall call;
  int number;
};

// The calls read most values alike; where they differ each keeps the number its messages show.
TEST(ErrorNumbersTest, EachCallReadsTheErrnoAsItsMessagesShowIt) {
  // One errno can give different numbers: ENOENT is 53 for kFile and kRecord but 76 for kCreate
  // and kLock.
  constexpr Reading kReadings[] = {
      {ENOENT, FailedCall::kFile, 53},       {ENOENT, FailedCall::kCreate, 76},
      {ENOENT, FailedCall::kLock, 76},       {ENOENT, FailedCall::kRecord, 53},
      {ENOTDIR, FailedCall::kFile, 76},      {ENOTDIR, FailedCall::kLock, 76},
      {ENOTDIR, FailedCall::kRecord, 76},    {EACCES, FailedCall::kFile, 70},
      {EPERM, FailedCall::kCreate, 70},      {EROFS, FailedCall::kRecord, 70},
      {EACCES, FailedCall::kLock, 70},       {ENOSPC, FailedCall::kFile, 61},
      {EDQUOT, FailedCall::kRecord, 61},     {ENOSPC, FailedCall::kLock, 70},
      {EISDIR, FailedCall::kFile, 70},       {EISDIR, FailedCall::kCreate, 70},
      {EISDIR, FailedCall::kRecord, 57},     {ETXTBSY, FailedCall::kFile, 70},
      {ETXTBSY, FailedCall::kRecord, 57},    {ENAMETOOLONG, FailedCall::kFile, 76},
      {ENAMETOOLONG, FailedCall::kLock, 70}, {ENAMETOOLONG, FailedCall::kRecord, 57},
      {EFBIG, FailedCall::kFile, 61},        {EFBIG, FailedCall::kRecord, 57},
      {EIO, FailedCall::kFile, 61},          {EIO, FailedCall::kCreate, 61},
      {EIO, FailedCall::kRecord, 57},        {ENOLCK, FailedCall::kLock, 70},
  };
  for (const Reading& r : kReadings) {
    // EXPECT lets the remaining rows run after a mismatch; the message then has to tell which row
    // it was.
    EXPECT_EQ(ErrorNumberFromErrno(r.err, r.call), r.number)
        << "errno " << r.err << ", call " << static_cast<int>(r.call);
  }
}

TEST(ErrorNumbersTest, AFileIsTheCallWhenNoneIsNamed) {
  // Both errnos tell kFile from kRecord, which reads each as 57; kCreate gives the same numbers as
  // kFile here.
  EXPECT_EQ(ErrorNumberFromErrno(EISDIR), errnum::kPermissionDenied);
  EXPECT_EQ(ErrorNumberFromErrno(EIO), errnum::kDiskFull);
}

}  // namespace
