// The table of drop-file formats: which format a drop-file name picks, and that each kind has
// its one row.

#include "door/dropfiles/drop_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/state/program_state.h"

namespace {

TEST(DropFormats, TheNameOfTheDropFilePicksTheFormat) {
  struct Case {
    const char* path;
    int kind;  // dropkind::kNone: no format has that name
  };
  const Case cases[] = {
      {"/bbs/PCBOARD.SYS", dropkind::kPcboardSys},
      {"/bbs/node1/users.sys", dropkind::kUsersSys},
      {"DOOR.SYS", dropkind::kDoorSys},
      {"/bbs/Door.Sys", dropkind::kDoorSys},
      {"/bbs/CALLINFO.BBS", dropkind::kCallinfoBbs},
      {"/bbs/chain.txt", dropkind::kChainTxt},
      {"/bbs/DORINFO1.DEF", dropkind::kDorinfoDef},
      {"/bbs/dorinfo3.def", dropkind::kDorinfoDef},
      {"/bbs/DORINFO.DEF", dropkind::kDorinfoDef},
      {"/bbs/SFDOORS.DAT", dropkind::kSfdoorsDat},
      {"/bbs/USERINFO.DAT", dropkind::kUserinfoDat},
      {"/bbs/GTUSER.BBS", dropkind::kGtuserBbs},
      {"/bbs/TRIBBS.SYS", dropkind::kTribbsSys},
      // Only the end of the name counts: a folder named like a format picks nothing.
      {"/bbs/DOOR.SYS/EXITINFO.BBS", dropkind::kNone},
      {"/bbs/DORINFO/nodes/EXITINFO.BBS", dropkind::kNone},
      {"/bbs/DOOR.SYS.BAK", dropkind::kNone},
      {"", dropkind::kNone},
  };
  for (const Case& c : cases) {
    const DropFormat* format = FormatOfName(c.path);
    EXPECT_EQ(format == nullptr ? dropkind::kNone : format->kind, c.kind) << c.path;
  }
}

TEST(DropFormats, EachKindHasOneRowWithItsReader) {
  std::set<int> kinds;
  for (const DropFormat& format : DropFormats()) {
    SCOPED_TRACE(std::string(format.pattern));
    EXPECT_TRUE(kinds.insert(format.kind).second);
    EXPECT_NE(format.read, nullptr);
    EXPECT_EQ(FormatOfKind(format.kind), &format);
  }
  EXPECT_EQ(FormatOfKind(dropkind::kNone), nullptr);
}

TEST(DropFormats, OnlyThePcboardFilesTakeAnExitRequestBack) {
  for (const DropFormat& format : DropFormats()) {
    const bool pcboard = format.kind == dropkind::kPcboardSys || format.kind == dropkind::kUsersSys;
    EXPECT_EQ(format.takesExitRequest, pcboard) << format.pattern;
  }
}

}  // namespace
