#include "base/converters.h"

#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "platform/process.h"

namespace {

struct LookedUp {
  bool done = false;
  std::string path;
};

std::string searchfolder;
LookedUp madplay;
LookedUp oggenc;

// A name the tool would take for an option, or for standard input or output
// ("-"), is passed as "./name".
std::string asoperand(const std::string& name) {
  if (!name.empty() && name[0] == '-') return "./" + name;
  return name;
}

// An output the conversion may write: named, and not the input itself (the
// tool would overwrite what it reads).
bool validoutput(const char* what, const std::string& input, const std::string& output) {
  if (output.empty()) {
    debug(std::string(what) + ": no output file named");
    return false;
  }
  if (output == input) {
    debug(std::string(what) + ": " + output + " would overwrite its own input");
    return false;
  }
  return true;
}

// Runs a tool whose fresh result is `output`; a failed run leaves none. A
// stale output is removed first, so that no older file of that name passes
// for the result; a conversion that never starts leaves it alone.
bool runtool(const std::string& tool, const std::vector<std::string>& args, const std::string& output) {
  deleteifexists(output);
  std::vector<std::string> argv = {tool};
  argv.insert(argv.end(), args.begin(), args.end());
  const int status = runprocess(argv).exitcode;
  if (status == 0 && filepresent(output)) return true;
  deleteifexists(output);
  return false;
}

}  // namespace

void setsupportsearchfolder(const std::string& folder) {
  searchfolder = folder;
  madplay = {};
  oggenc = {};
}

std::string findsupportprogram(const std::string& name) {
  std::string folder = searchfolder.empty() ? programfolder() : searchfolder;
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  for (const std::string& path : {folder + "support/" + name, folder + name}) {
    if (filepresent(path)) return path;
  }
  return {};
}

std::string madplaypath() {
  if (!madplay.done) madplay = {true, findsupportprogram("madplay")};
  return madplay.path;
}

std::string oggencpath() {
  if (!oggenc.done) {
    std::string path = findsupportprogram("oggenc");
    if (path.empty()) path = findsupportprogram("oggenc2");
    oggenc = {true, path};
  }
  return oggenc.path;
}

int haveoggenc() { return oggencpath().empty() ? 0 : -1; }

int havemp3tools() { return !madplaypath().empty() && haveoggenc() ? -1 : 0; }

namespace {

// How far a conversion came.
enum class Conversion { notstarted, failed, made };

Conversion mp3towav(const std::string& mp3, const std::string& wav) {
  if (!validoutput("mp3_to_wav", mp3, wav)) return Conversion::notstarted;
  if (!filepresent(mp3)) {
    debug("mp3_to_wav: " + mp3 + " does not exist");
    return Conversion::notstarted;
  }
  const std::string tool = madplaypath();
  if (tool.empty()) {
    debug("mp3_to_wav: failed to find madplay");
    return Conversion::notstarted;
  }
  if (runtool(tool, {"-o", "wave:" + asoperand(wav), asoperand(mp3)}, wav)) return Conversion::made;
  debug("mp3_to_wav: failed to create " + wav);
  return Conversion::failed;
}

}  // namespace

void mp3_to_wav(const std::string& mp3, const std::string& wav) { mp3towav(mp3, wav); }

void wav_to_ogg(const std::string& wav, const std::string& ogg, int quality) {
  if (!validoutput("wav_to_ogg", wav, ogg)) return;
  if (!filepresent(wav)) {
    debug("wav_to_ogg: " + wav + " does not exist");
    return;
  }
  const std::string tool = oggencpath();
  if (tool.empty()) {
    debug("wav_to_mp3: failed to find oggenc");
    return;
  }
  if (!runtool(tool, {"-q", std::to_string(quality), "-o", asoperand(ogg), asoperand(wav)}, ogg))
    debug("wav_to_ogg: " + ogg + " does not exist");
}

void mp3_to_ogg(const std::string& mp3, const std::string& ogg, int quality) {
  const std::string temp = tempfolder + "temp." + std::to_string(randomint(100000)) + ".wav";
  switch (mp3towav(mp3, temp)) {
    case Conversion::made:
      wav_to_ogg(temp, ogg, quality);
      break;
    case Conversion::failed:
      // The conversion ran and failed: no stale Ogg may pass for its result.
      if (ogg != mp3) deleteifexists(ogg);
      break;
    case Conversion::notstarted:
      break;
  }
  deleteifexists(temp);
}
