// Reading a record image by its table, and putting the caller record back into it.

#include "door/dropfiles/record_layout.h"

#include "door/dropfiles/drop_file_io.h"
#include "door/state/program_state.h"

namespace {

bool On(Visits applies, RecordVisit visit) {
  return applies == Visits::kBoth || visit.pcboardSys;
}

bool Writes(const RecordField& field, RecordVisit visit) {
  return field.write != nullptr && On(field.writtenOn, visit);
}

// Only a value taken from this image can be unchanged from it: a field this visit fills from
// elsewhere (USERS.SYS) is written as the door has it, a blank too.
bool KeepsBytesRead(const RecordField& field, RecordVisit visit) {
  return field.keep == Keep::kAsRead && field.read != nullptr && On(field.readOn, visit);
}

bool SameBytes(const std::string& a, const std::string& b, Field at) {
  return GetText(a, at) == GetText(b, at);
}

}  // namespace

void ReadRecordFields(std::span<const RecordField> fields, const std::string& image,
                      RecordVisit visit) {
  CallerRecord& c = Caller();
  for (const RecordField& field : fields) {
    if (field.read != nullptr && On(field.readOn, visit)) field.read(c, image, field.at);
  }
}

std::string RecordAsWritten(std::span<const RecordField> fields, const std::string& image,
                            RecordVisit visit) {
  const CallerRecord& c = Caller();
  std::string written = image;
  for (const RecordField& field : fields) {
    if (KeepsBytesRead(field, visit) && Writes(field, visit)) field.write(c, written, field.at, 0);
  }
  return written;
}

std::string RecordWithFields(std::span<const RecordField> fields, const std::string& image,
                             const std::string& asWritten, RecordVisit visit, int location,
                             const std::string& path) {
  const CallerRecord& c = Caller();
  std::string written = image;
  for (const RecordField& field : fields) {
    if (!Writes(field, visit)) continue;
    try {
      field.write(c, written, field.at, location);
    } catch (const DoorError& error) {
      RaiseNamingTheFile(error, "cannot write " + path + ": the field at byte " +
                                    std::to_string(field.at.offset) + " cannot hold its value");
    }
    const bool unchanged =
        asWritten.size() == image.size() && SameBytes(written, asWritten, field.at);
    if (KeepsBytesRead(field, visit) && unchanged)
      PutText(written, field.at, GetText(image, field.at));
  }
  return written;
}
