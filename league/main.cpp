// tandleague's entry point: --help and --version answered first; otherwise send, toss or hub
// in the door's directory, a failure to one line on stderr.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/file_lock.h"
#include "datafiles/strings.h"
#include "datafiles/system_log.h"
#include "league/board_scores.h"
#include "league/config.h"
#include "league/failure.h"
#include "league/hub.h"
#include "league/member.h"
#include "league/signing.h"
#include "options/standard_options.h"

namespace {

// Checks the command line, runs one command and turns its outcome into one message. Standard
// options and unknown commands are answered before league.cfg is read. newkey works on the raw
// configuration text, while the other commands get the parsed LeagueConfig through Run, which
// hands send, toss and hub the current time and a wait for the league's lock. The Summary
// overloads word the outcomes, and main prints the text only once the command has returned.
// Exceptions end in main as one line on stderr and exit status 1.
std::string Usage() {
  return "Usage: tandleague send | toss | hub | newkey | rekey\n"
         "  or:  tandleague --help | -h | --version\n"
         "\n"
         "Carries the league's scores through the board's mailer (binkd). It works in\n"
         "the current directory, the door's, and reads league.cfg there: the league's\n"
         "name and key, this board's address, name and secret key, the hub's address\n"
         "and public key, and the mailer's outbound and inbound folders. The file\n"
         "holds the secret key: neither its group nor others may write it, nor others\n"
         "read it (chmod g-w,o-rwx league.cfg).\n"
         "\n"
         "  send  writes the month's score packet from player.dat and attaches it to\n"
         "        the hub through the outbound; an unsent older packet is replaced\n"
         "  toss  takes the hub's tables of each month from the inbound\n"
         "  hub   (on the hub) takes the members' packets from the inbound and sends\n"
         "        each month's league table to every member\n"
         "  newkey  makes this board's signing key: writes its secret half into\n"
         "        league.cfg (mode 0600) and prints the public half for the hub's sysop\n"
         "  rekey   replaces the key: the new public half signed with the old key,\n"
         "        which every board checks before it takes the new one\n"
         "Run them from the board's event: on a member send, the mailer's poll, then\n"
         "toss; on the hub, hub once its mailer has taken the members' packets in.\n"
         "In a league the door sends the scores after each save of player.dat itself,\n"
         "and rankbul sends them and tosses before it writes the league's bulletins.\n"
         "\n" +
         StandardOptionsSection() +
         "\n"
         "Files: league.cfg, league.log (every file taken, refused or sent), league.lck,\n"
         "league/ (each month's table in league/tables/, what was taken in\n"
         "league/taken, the boards' keys in league/boards, files for the mailer, the\n"
         "hub's held packets, refused files in league/bad/).\n"
         "Environment: none is read.\n"
         "\n"
         "Exit status: 0 when the command was done; 1, with one line on standard\n"
         "error, when league.cfg is missing, unsafe or wrong, or a file cannot be read\n"
         "or written.\n"
         "The manual page: tandleague(6), man tandleague.\n";
}

// Another program has the league's files: a tenth of a second between tries, half a minute
// in all.
std::function<bool()> WaitALittle() {
  // 300 tries of 100 milliseconds make 30 seconds.
  return PollingWait(300, std::chrono::milliseconds(100));
}

std::string Summary(const SendOutcome& outcome) {
  // SendScores leaves written false when the scores have no month, and the sequence then means
  // nothing.
  if (!outcome.written) return "player.dat has no month yet: nothing to send";
  std::string text = "sent the scores, sequence " + std::to_string(outcome.sequence);
  // A busy mailer is no failure: the packet is already in the out folder, and a later run attaches
  // it.
  if (outcome.outbound == OutboundState::kBusy) {
    text += " (the mailer is in a session with the hub: attached on the next run)";
  }
  return text;
}

std::string Summary(const TossOutcome& outcome) {
  return "took " + std::to_string(outcome.taken) + " league table(s), refused " +
         std::to_string(outcome.refused) + " (see league.log)";
}

std::string Summary(const HubOutcome& outcome) {
  return "took " + std::to_string(outcome.taken) + " packet(s), refused " +
         std::to_string(outcome.refused) + " (see league.log), sent the table to " +
         std::to_string(outcome.sent) + " member(s)" +
         (outcome.waiting > 0 ? ", " + std::to_string(outcome.waiting) + " waiting for the mailer"
                              : "");
}

std::string NewKey() {
  const std::string text = ReadConfigText();
  for (const std::string& line : SplitLines(text)) {
    // "secretkey" has nine letters, so nine characters are compared, after trimming and in lower
    // case: an indented "SecretKey" is found too, while a line that starts with a comment sign is
    // not. substr takes a shorter line as it is.
    const std::string word = Lower(TrimBlanks(line).substr(0, 9));
    if (word == "secretkey") {
      throw LeagueFailure("league.cfg has a secret key already: tandleague rekey replaces it");
    }
  }
  const SigningKey key = NewSigningKey();
  // A first key has no older one to sign it over, so the key change is empty.
  WriteConfigText(WithSigningKey(text, key, ""));
  return "wrote the secret key into league.cfg; the public key for the hub's sysop:\n" +
         PublicKeyHex(key.publicKey);
}

std::string ReKey(const LeagueConfig& config) {
  const SigningKey key = NewSigningKey();
  // Signed with the old key, which config still holds in memory, and made before the file is
  // rewritten: afterwards league.cfg has the new key. The signed text binds league, address and
  // new public key together, so the signature fits no other board or league. Boards that hold the
  // old key check it in TakeKey.
  const std::string change = SignHex(
      KeyChangeText(config.league, AddressText(config.address), key.publicKey), config.signingKey);
  WriteConfigText(WithSigningKey(ReadConfigText(), key, change));
  return "replaced the secret key in league.cfg; the new public key, which the next packets\n"
         "carry signed with the old one:\n" +
         PublicKeyHex(key.publicKey);
}

std::string Run(std::string_view command, const LeagueConfig& config) {
  // Read once, before the wait for the lock, so that the sequence, the month checks and the log
  // lines of one run agree even when the wait crosses midnight.
  const std::time_t now = std::time(nullptr);
  if (command == "send") {
    // The reader goes in as a function because SendScores calls it only once it has the lock.
    return Summary(SendScores(
        config, [] { return ReadBoardScores(); }, now, WaitALittle()));
  }
  if (command == "toss") return Summary(TossTables(config, now, WaitALittle()));
  if (command == "rekey") return ReKey(config);
  // main lets five commands through and handles newkey itself, so what is left here is hub. A new
  // command needs its own line above, or it would run the hub.
  return Summary(RunHub(config, now, WaitALittle()));
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any file is opened: a new file gets the lowest free descriptor, so one opened
  // while 2 is free would receive the lines meant for stderr.
  KeepStandardDescriptorsTaken();
  if (AnswerStandardOption(argc, argv, "tandleague", Usage())) return 0;
  // Anything but exactly one argument becomes the empty command, which the check below turns down:
  // "send now" ends with status 1 and sends nothing.
  const std::string_view command = argc == 2 ? argv[1] : "";
  if (command != "send" && command != "toss" && command != "hub" && command != "newkey" &&
      command != "rekey") {
    std::fputs("tandleague: say send, toss, hub, newkey or rekey (tandleague --help tells more)\n",
               stderr);
    return 1;
  }
  try {
    // Runs before ReadLeagueConfig, so making the first key does not depend on a configuration
    // that parses in full.
    if (command == "newkey") {
      std::printf("tandleague: %s\n", NewKey().c_str());
      return 0;
    }
    const std::optional<LeagueConfig> config = ReadLeagueConfig();
    // No configuration is an error here, so an event run in the wrong directory shows up in its
    // exit status.
    if (!config) throw LeagueFailure("no league.cfg here: this board is in no league");
    std::printf("tandleague: %s\n", Run(command, *config).c_str());
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "tandleague: %s\n", failure.what());
    return 1;
  }
  return 0;
}
