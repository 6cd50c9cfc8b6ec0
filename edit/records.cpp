// The list of the month's players and the sysop's changes of their records.

#include "edit/records.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "datafiles/items.h"
#include "datafiles/strings.h"
#include "monthfiles/player_file.h"
#include "monthfiles/player_table.h"
#include "platform/cp437.h"

namespace {

// Lists the month's players and changes single records. Each change is a function handed to Saved:
// it finds the record by name in the table it is given, alters it and returns its row, or npos
// when the row is gone. A refusal is thrown from inside that function, before the table is
// altered. A copy of the old record, captured outside, supplies the line told to the sysop. Names
// are matched in the door's bytes and pass through GlyphText for display.
std::string Quoted(std::string_view name) {
  return "\"" + GlyphText(name) + "\"";
}

// NumberText leaves a place for the sign in front; trimming it makes the number fit inside a
// sentence, a column or JSON.
std::string Digits(double value) {
  return TrimLeft(NumberText(value));
}

std::string Described(const PlayerRecord& record) {
  return Digits(record.monthScore) + " points, " + std::to_string(record.daysPlayed) +
         (record.daysPlayed == 1 ? " day" : " days") + ", last played " +
         GlyphText(record.lastPlayDate);
}

// Where the record of the name stands in the table as it is now; refused when there is none.
size_t Found(const PlayerTable& table, std::string_view name) {
  // The typed name is put through StoredName first, so one longer than the door keeps still finds
  // its record. The refusal below means that callers can use the row without testing it.
  const size_t at = table.Find(StoredName(name));
  if (at == std::string::npos) {
    throw EditRefusal("no player named " + Quoted(name) + " in player.dat this month");
  }
  return at;
}

// A name the door would keep as it is: what StoredName leaves alone, neither empty nor with
// blanks at its ends, which no drop file's name has.
void CheckNewName(std::string_view name) {
  // Tested before the blanks at the ends, so a name of three blanks is refused as empty and "ANN "
  // for its last blank.
  if (TrimBlanks(name).empty()) throw EditRefusal("a new name cannot be empty");
  if (TrimBlanks(name) != name) {
    throw EditRefusal("the new name " + Quoted(name) + " has blanks at its ends");
  }
  // Refuses instead of storing a changed name. RenamePlayer relies on this when it searches for
  // the new name without calling StoredName again.
  if (StoredName(name) != name) {
    throw EditRefusal("the door would not store the name " + Quoted(name) + " as it is: at most " +
                      std::to_string(kStoredNameLength) +
                      " characters, no double quotes, no control characters");
  }
}

// The edit is made afresh in every round of the save, on the records as they are then.
void Saved(const TableEdit& edit, const MonthLockTaker& lock) {
  PlayerTable table = ReadPlayerTable();
  // False means that the month changed, so the edit is given up instead of being made on another
  // month's players.
  if (!SaveEdited(table, edit, lock)) {
    throw EditRefusal("player.dat was started in a new month meanwhile: nothing changed");
  }
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    if (ch == '"' || ch == '\\') {
      out += '\\';
      // Where char is signed, bytes from 0x80 up are negative; without the cast they would pass
      // this test and the UTF-8 of a name would be broken up.
      out += ch;
    } else if (static_cast<unsigned char>(ch) < 0x20) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(ch));
      out += escaped.data();
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// Counts bytes and never cuts, so it suits plain ASCII text; names go through NameColumn instead.
std::string Column(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A text as wide as the column or wider is returned whole, which also keeps the unsigned
// subtraction from wrapping.
std::string RightColumn(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The glyphs of a name take one column each however many bytes they are.
std::string NameColumn(std::string_view name) {
  // The blanks are counted on the CP437 name, one byte to a glyph, not on the longer UTF-8 text.
  // The name must be no longer than kStoredNameLength.
  return GlyphText(name) + std::string(kStoredNameLength - name.size(), ' ');
}

// The list shows the month's players even when hiscore.dat is damaged; check tells the rest.
std::optional<LastWinner> ReadableWinner() {
  try {
    return ReadScoreFile();
  } catch (const MonthFileFailure&) {
    return std::nullopt;
  }
}

}  // namespace

std::string TypedName(std::string_view typed) {
  return Cp437OfGlyphs(typed).value_or(std::string(typed));
}

std::string PlayerList() {
  const PlayerTable table = ReadPlayerTable();
  std::string out = "player.dat, the month begun " + GlyphText(table.fileDate) + ": " +
                    std::to_string(table.Count()) +
                    (table.Count() == 1 ? " player\n" : " players\n");
  if (table.Count() > 0) {
    // The heading repeats the widths of the rows below: 4 and two blanks, the name, 10, 6, and two
    // blanks before the date. Change them together.
    out += "   #  " + Column("NAME", kStoredNameLength) + "     SCORE  DAYS  LAST PLAYED\n";
  }
  for (size_t i = 0; i < table.Count(); ++i) {
    // The place is the row plus one; nothing is sorted here, so the table's own order is the order
    // shown.
    out += RightColumn(std::to_string(i + 1), 4) + "  " + NameColumn(table.Name(i)) +
           RightColumn(Digits(table.MonthScore(i)), 10) +
           RightColumn(std::to_string(table.DaysPlayed(i)), 6) + "  " +
           GlyphText(table.LastPlayDate(i)) + "\n";
  }
  const std::optional<LastWinner> winner = ReadableWinner();
  if (!winner) return out + "High score: hiscore.dat cannot be read (see tandedit check)\n";
  return out + "High score (hiscore.dat, last month's best): " + GlyphText(winner->name) + ", " +
         Digits(winner->score) + " points\n";
}

std::string PlayerListJson() {
  const PlayerTable table = ReadPlayerTable();
  std::string out = "{\"month\": " + JsonString(GlyphText(table.fileDate)) + ", \"players\": [";
  for (size_t i = 0; i < table.Count(); ++i) {
    // The comma goes before every player but the first, so the array has none at its end, which
    // JSON forbids.
    if (i > 0) out += ", ";
    out += "{\"place\": " + std::to_string(i + 1) +
           ", \"name\": " + JsonString(GlyphText(table.Name(i))) +
           ", \"score\": " + Digits(table.MonthScore(i)) +
           ", \"days\": " + std::to_string(table.DaysPlayed(i)) +
           ", \"lastPlayed\": " + JsonString(GlyphText(table.LastPlayDate(i))) + "}";
  }
  const std::optional<LastWinner> winner = ReadableWinner();
  // The highScore key is there even when the file cannot be read, with null as its value.
  if (!winner) return out + R"(], "highScore": null})" + "\n";
  return out + R"(], "highScore": {"name": )" + JsonString(GlyphText(winner->name)) +
         ", \"score\": " + Digits(winner->score) + "}}\n";
}

std::string RemovePlayer(std::string_view name, const MonthLockTaker& lock) {
  PlayerRecord removed;
  Saved(
      [&](PlayerTable& table) {
        const size_t at = Found(table, name);
        // Copied before Erase, since the row no longer holds this record afterwards. A further
        // round overwrites the copy, so the answer tells what was last removed.
        removed = table.Record(at);
        table.Erase(at);
        return std::string::npos;
      },
      lock);
  return "removed " + Quoted(removed.name) + " (" + Described(removed) + ")";
}

std::string RenamePlayer(std::string_view from, std::string_view to, const MonthLockTaker& lock) {
  // Tested before Saved, so an unfit name is refused without reading player.dat.
  CheckNewName(to);
  PlayerRecord renamed;
  Saved(
      [&](PlayerTable& table) {
        const size_t at = Found(table, from);
        const size_t taken = table.Find(to);
        // Finding the record itself is no clash: renaming BOB to BOB goes through.
        if (taken != std::string::npos && taken != at) {
          throw EditRefusal("the name " + Quoted(to) + " is taken by another player this month");
        }
        renamed = table.Record(at);
        // The new name goes into a second copy, so `renamed` keeps the old one for the answer.
        PlayerRecord record = renamed;
        record.name = std::string(to);
        table.Put(at, record);
        return at;
      },
      lock);
  return "renamed " + Quoted(renamed.name) + " to " + Quoted(to) + " (" + Described(renamed) + ")";
}

std::string GiveDayBack(std::string_view name, const MonthLockTaker& lock) {
  PlayerRecord before;
  Saved(
      [&](PlayerTable& table) {
        const size_t at = Found(table, name);
        before = table.Record(at);
        // Refused before the subtraction below, so the count cannot pass below zero. A record with
        // 5 days is saved with 4, and the answer says "4 of 5 days played".
        if (before.daysPlayed == 0) {
          throw EditRefusal(Quoted(before.name) + " has played no day this month to give back");
        }
        PlayerRecord record = before;
        record.daysPlayed -= 1;
        table.Put(at, record);
        return at;
      },
      lock);
  return "gave " + Quoted(before.name) + " a day back: " + std::to_string(before.daysPlayed - 1) +
         " of " + std::to_string(before.daysPlayed) + " days played, " + Digits(before.monthScore) +
         " points kept";
}
