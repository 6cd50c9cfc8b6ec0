// The binary drop-file records described field by field at their offsets: one table per
// record, which its reader and its write-back both follow, and the helpers the tables are
// written with.
#pragma once

#include <span>
#include <string>

#include "datafiles/strings.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/pcboard_layout.h"
#include "door/state/caller_record.h"

// Which visits a field of a PCBOARD.SYS or user record is read or written on: a USERS.SYS
// visit takes some of them from USERS.SYS instead, or leaves them alone.
enum class Visits {
  kBoth,
  kPcboardSys,  // a PCBOARD.SYS visit only
};
// The fields of a visit of that drop file: every field on a PCBOARD.SYS visit, those of both
// visits on a USERS.SYS visit.
struct RecordVisit {
  bool pcboardSys;
};

struct RecordField {
  Field at;
  // Takes the field from the record image into the caller record; null when it is not read.
  void (*read)(CallerRecord& c, const std::string& image, Field at);
  // Puts the caller record's value into the image; null when the write-back leaves it alone.
  // A value the field cannot hold raises DoorError at `location`.
  void (*write)(const CallerRecord& c, std::string& image, Field at, int location);
  Keep keep;
  Visits readOn = Visits::kBoth;
  Visits writtenOn = Visits::kBoth;
};

// Converts the fields that `visit` reads, in the table's order.
void ReadRecordFields(std::span<const RecordField> fields, const std::string& image,
                      RecordVisit visit);
// What the write-back would make of the image for the record as it is now, for the fields that
// keep the board's bytes: kept beside the image read, as RecordWithFields compares it.
std::string RecordAsWritten(std::span<const RecordField> fields, const std::string& image,
                            RecordVisit visit);
// The image with every field `visit` writes put in; a field that keeps the board's bytes keeps
// them while the write-back would write it as it did for the record as read (`asWritten`), if
// this visit took it from the image at all.
// A value a field cannot hold names `path`, the file the record goes to.
std::string RecordWithFields(std::span<const RecordField> fields, const std::string& image,
                             const std::string& asWritten, RecordVisit visit, int location,
                             const std::string& path);

// The fields the tables are made of: a member of the caller record and one of the common
// conversions.
namespace recordfield {

template <auto Member>
void TakeText(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = GetText(image, at);
}
template <auto Member>
void TakeTrimmed(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = TrimBlanks(GetText(image, at));
}
template <auto Member>
void TakeNulCleaned(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = NulCleaned(GetText(image, at));
}
template <auto Member>
void TakeInt16(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = GetInt16(image, at);
}
template <auto Member>
void TakeInt32(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = GetInt32(image, at);
}
template <auto Member>
void TakeByte(CallerRecord& c, const std::string& image, Field at) {
  c.*Member = GetByte(image, at);
}
template <auto Member>
void GiveText(const CallerRecord& c, std::string& image, Field at, int /*location*/) {
  PutText(image, at, c.*Member);
}
template <auto Member>
void GiveInt16(const CallerRecord& c, std::string& image, Field at, int /*location*/) {
  PutInt16(image, at, c.*Member);
}
template <auto Member>
void GiveInt32(const CallerRecord& c, std::string& image, Field at, int /*location*/) {
  PutInt32(image, at, c.*Member);
}
// A value stored as one character must have a character code.
template <auto Member>
void GiveCharacter(const CallerRecord& c, std::string& image, Field at, int location) {
  PutByte(image, at, CharacterCode(c.*Member, location));
}

}  // namespace recordfield
