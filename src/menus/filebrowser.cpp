/*
 * A folder's contents become a list of typed entries that the player walks until a file is chosen
 * or Esc is pressed. FileBrowser owns that list: rebuild refills it whenever the folder or a
 * listing option changes, step handles one frame of keys, and draw paints the outcome. The info
 * line is written in step, mostly on the frame after a request through refreshinfo_, because
 * describing an entry can also start its preview. A rebuild has to come before the first frame,
 * since step reads the selected entry straight away.
 */
#include "menus/filebrowser.h"

#include "audio/music.h"
#include "audio/music_sdl.h"
#include "base/utils.h"
#include "gamedata/uicolors.h"
#include "graphics/backends/backend.h"
#include "graphics/boxes.h"
#include "graphics/draw.h"
#include "graphics/input.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/palette.h"
#include "graphics/text.h"
#include "menus/browselist.h"
#include "menus/textentry.h"
#include "platform/files.h"
#include "world/screenloop.h"

std::string browsefolder;

namespace {

constexpr int kFrameMs = 55;
constexpr int kListX = 10, kListY = 20, kRowHeight = 9, kCursorX = 0;
constexpr int kBoxX = 4, kBoxWidth = 312, kBoxHeight = 14, kTextX = 8;
constexpr int kFolderBoxY = 3, kFolderTextY = 6;
constexpr int kPaddedCaption = 38;
constexpr int kProgressMarks = 308, kProgressEvery = 16;
constexpr int kBarY = 190, kBarHeight = 10, kScreenWidth = 320;
constexpr int kFirstTypingKey = 2, kLastTypingKey = 53;
const std::string kVersionText = "VELDRANE wip 20100302 ";

struct KindColours {
  int text, background;
};
// UI colour entries each kind is printed in (kind 5 is never made).
constexpr KindColours kKindColours[] = {
    {uiMenuItem, 7}, {19, uiDisabledItem}, {19, uiBackground}, {uiMenuItem, uiBackground},
    {19, uiDisabledItem}, {21, uiDisabledItem}, {uiDisabledItem, uiBackground},
};

// The formats previewed: songs of every format but MP3 and WAV, sound
// effects in WAV and OGG. An MP3 gets a note in place of its preview.
constexpr int kPreviewSongFormats = (FORMAT_WAV - 1) & ~FORMAT_MP3;
constexpr int kPreviewSoundFormats = FORMAT_WAV | FORMAT_OGG;
// The effect number the previewed sound is loaded under: no game effect has it.
constexpr int kPreviewSoundId = -1;

// The songs and the sound a browser previews, none of which outlives it.
class Previews {
 public:
  Previews() = default;
  // A copy would hold the same sound slot and free it a second time.
  Previews(const Previews&) = delete;
  Previews& operator=(const Previews&) = delete;
  ~Previews() {
    endmusic();
    stopsound();
  }
  void playsong(const std::string& path) { playmusicfile(path); }
  // Plays the sound file once in a slot of its own.
  void playsound(const std::string& path) {
    // The old slot must go first, or its number would be overwritten and the slot never freed.
    stopsound();
    slot_ = LoadSound(path, kPreviewSoundId);
    // A failed load leaves the slot negative; nothing plays, and stopsound has nothing to free.
    if (slot_ >= 0) StartSound(slot_, 0, true);
  }
  void stopsound() {
    if (slot_ < 0) return;
    HaltSound(slot_, true);
    FreeSoundSlot(slot_);
    // Forgetting the slot makes a second call, such as the destructor's, return at once.
    slot_ = -1;
  }

 private:
  int slot_ = -1;
};

// Paths are built as folder plus file name, so the slash has to be there: "/games" becomes
// "/games/". An empty folder stays empty.
std::string withslash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

class FileBrowser {
 public:
  FileBrowser(int mode, const std::string& folder, const std::string& mask, const std::string& tempfolder)
      : mode_(mode), rows_(browserows(mode)), folder_(folder), mask_(mask), tempfolder_(tempfolder) {}

  void rebuild(bool volumelabels = false) {
    // The flag is still off during the first rebuild, which runs before the browser has been
    // drawn, so no progress marks appear then. Later rebuilds first wipe the info box for them.
    if (progressflag_) {
      rectangle(5, infoy() + 1, 310, 12, uicolor(18), visiblepage);
      progress_ = 0;
    }
    buildbrowselist(list_, folder_, mode_, mask_, tempfolder_, showhidden_, volumelabels, [this] { mark(); });
    progressflag_ = true;
  }

  // One frame's input: true when the browser ends.
  bool step() {
    blink_ = !blink_;
    if (keystatus(scEsc) > 1) return true;
    // navigate stands first so that its keys are read even when a refresh is already due.
    // refreshinfo_ starts out true, which describes the first selection without a key press.
    if (navigate() || refreshinfo_) {
      // Some modes write nothing for some entries, and the previous text must not remain.
      list_.info.clear();
      refreshinfo_ = false;
      makeinfo();
    }
    if (confirmkeyhit() && choose()) return true;
    type();
    // F5 is the one rebuild that zeroes the drive count and asks for volume labels.
    if (keystatus(scF5) > 1) {
      list_.drives = 0;
      rebuild(true);
      refreshinfo_ = true;
    }
    if (keystatus(scBackspace) > 1) {
      folder_ = parentbrowsefolder(folder_);
      rebuild();
      refreshinfo_ = true;
    }
    return false;
  }

  void draw(int page) const {
    edgeboxstyle(kBoxX, kFolderBoxY, kBoxWidth, kBoxHeight, 0, page, false, true);
    printoutlined(folder_, kTextX, kFolderTextY, uicolor(uiText), page);
    edgeboxstyle(kBoxX, infoy(), kBoxWidth, kBoxHeight, 0, page, false, true);
    printoutlined(list_.info, kTextX, infoy() + 3, uicolor(uiText), page);
    if (mode_ == kBrowseGames) {
      rectangle(0, kBarY, kScreenWidth, kBarHeight, uicolor(uiDisabledItem), page);
      printoutlined(kVersionText + gfxbackendname + "/" + musicbackendname, kTextX, kBarY, uicolor(uiMenuItem), page);
    }
    printoutlined(">", kCursorX, kListY + kRowHeight * (list_.selected - list_.top), uicolor(uiText), page);
    const int last = static_cast<int>(list_.entries.size()) - 1;
    // The last row is included, so rows_ + 1 entries fit on the screen.
    for (int i = list_.top; i <= list_.top + rows_ && i <= last; ++i) {
      const BrowseEntry& e = list_.entries[static_cast<size_t>(i)];
      // The kind is the index into the colour table, so the table's order must follow the kinds'
      // values.
      const KindColours& c = kKindColours[e.kind];
      setprintcolors(uicolor(c.text), uicolor(c.background));
      std::string caption = e.caption;
      // Padding stretches a coloured background into an even bar. Longer captions keep their
      // length, and with background colour 0 there is no bar to fill.
      if (uicolor(c.background) > 0 && caption.size() < kPaddedCaption) caption.resize(kPaddedCaption, ' ');
      printtext(caption, kListX, kListY + kRowHeight * (i - list_.top), page);
    }
  }

  const std::string& folder() const { return folder_; }
  const std::string& result() const { return result_; }

 private:
  // Just below the list: with rows_ at 17 the 18 rows end at 20 + 18 * 9 = 182, and the box starts
  // at 17 * 9 + 31 = 184.
  int infoy() const { return rows_ * kRowHeight + 31; }

  // A progress mark whenever the last index of a rebuild is a multiple of
  // 16, shown at once.
  void mark() {
    // Marks come at 1, 17, 33 entries and so on. The empty test also keeps size() - 1 from
    // wrapping round to a huge number.
    if (!progressflag_ || list_.entries.empty() || (list_.entries.size() - 1) % kProgressEvery != 0) return;
    // Each mark moves one pixel on. The limit of 308 puts the last one at x 313 and 314, the right
    // end of the area that rebuild wipes.
    progress_ = std::min(progress_ + 1, kProgressMarks);
    rectangle(progress_ + 5, infoy() + 2, 2, 5, uicolor(19), visiblepage);
    displaypage(visiblepage);
  }

  bool navigate() {
    int first = 0, last = static_cast<int>(list_.entries.size()) - 1, size = rows_;
    return listnavkeys(list_.selected, list_.top, first, last, size) != 0;
  }

  void makeinfo() {
    const BrowseEntry& e = list_.entries[static_cast<size_t>(list_.selected)];
    // The mode's text comes first because the kinds below replace it: a folder reads
    // "Subdirectory" whatever the mode wrote.
    modeinfo(e);
    switch (e.kind) {
      case browseDrive: list_.info = "Drive"; break;
      case browsePathFolder: list_.info = "Directory"; break;
      case browseSubfolder: list_.info = "Subdirectory"; break;
      case browseRoot: list_.info = "Root"; break;
      default: break;
    }
  }

  // The mode's part of the info line, with its previews.
  void modeinfo(const BrowseEntry& e) {
    const bool file = e.kind == browseFile || e.kind == browseUnchoosable;
    const std::string path = folder_ + e.filename;
    switch (mode_) {
      case kBrowseOwnSongs:
        // The music ends before the kind is looked at, so moving from a song to a folder brings
        // silence.
        endmusic();
        if (file) ownsonginfo(e, path);
        break;
      case kBrowseSmallPictures:
      case kBrowseScreens:
      case kBrowsePalettes:
        if (file) list_.info = pictureinfo(path, mode_);
        break;
      case kBrowseSongs:
        endmusic();
        // The entry's own description stands unless songinfo replaces it with the MP3 note.
        list_.info = e.about;
        if (file) songinfo(path);
        break;
      case kBrowseSounds:
        list_.info = e.about;
        previews_.stopsound();
        // Unlike songs, sounds that cannot be chosen are not previewed either.
        if (e.kind == browseFile) soundinfo(path);
        break;
      case kBrowseGames: list_.info = e.about; break;
      default: break;
    }
  }

  void ownsonginfo(const BrowseEntry& e, const std::string& path) {
    if (validmusicfile(path, FORMAT_ZUM)) {
      previews_.playsong(path);
    } else {
      list_.info = e.filename + " is not a valid ZUM file";
    }
  }

  void songinfo(const std::string& path) {
    // MP3 is left out of the preview formats, so such a file fails this test and reaches the note.
    // Anything else that fails keeps its description.
    if (validmusicfile(path, kPreviewSongFormats)) {
      previews_.playsong(path);
    } else if (musicfileformat(path) == FORMAT_MP3) {
      list_.info = mp3previewnote();
    }
  }

  void soundinfo(const std::string& path) {
    if (validmusicfile(path, kPreviewSoundFormats)) {
      previews_.playsound(path);
    } else if (musicfileformat(path) == FORMAT_MP3) {
      list_.info = mp3previewnote();
    }
  }

  // Enter or Space on the selected entry: true when a file was chosen.
  bool choose() {
    list_.info.clear();
    // The next frame describes whatever is selected by then, be it in a new folder or the same
    // one.
    refreshinfo_ = true;
    if (mode_ == kBrowseOwnSongs || mode_ == kBrowseSongs) endmusic();
    // A copy, because rebuild refills the list this entry comes from.
    const BrowseEntry e = list_.entries[static_cast<size_t>(list_.selected)];
    switch (e.kind) {
      case browseDrive:
        // Testing a drive can take a while, and the screen loop cannot draw until this returns, so
        // the notice goes straight onto the visible page.
        rectangle(5, infoy() + 1, 310, 12, uicolor(18), visiblepage);
        printoutlined("Reading...", kTextX, infoy() + 3, uicolor(uiText), visiblepage);
        displaypage(visiblepage);
        if (platform::isfolder(e.filename)) {
          folder_ = e.filename;
          rebuild();
        } else {
          list_.info = "No media";
          // Without this the next frame would replace "No media" with "Drive". The text now stays
          // until something else renews the info line, and the folder and list are unchanged.
          refreshinfo_ = false;
        }
        return false;
      case browsePathFolder:
      case browseRoot:
        folder_ = browsepathupto(list_, list_.selected);
        rebuild();
        return false;
      case browseSubfolder:
        // The added slash keeps the folder ready for a file name to be appended.
        folder_ += e.filename + "/";
        rebuild();
        return false;
      case browseFile: result_ = folder_ + e.filename; return true;
      default: return false;
    }
  }

  // The first newly pressed key that types a character finds the next entry
  // starting with it; Ctrl+H shows or hides the hidden files.
  void type() {
    // With Ctrl held no search takes place, so Ctrl+H does not also jump to an entry starting with
    // h.
    if (keystatus(scCtrl) > 0) {
      if (keystatus(scH) > 1) {
        showhidden_ = !showhidden_;
        rebuild();
      }
      return;
    }
    for (int code = kFirstTypingKey; code <= kLastTypingKey; ++code) {
      const char c = keychartable[static_cast<size_t>(code)].plain;
      // Keys that type nothing are passed over. The first one that does type ends the loop,
      // whether or not an entry matches.
      if (keystatus(code) <= 1 || c == 0) continue;
      const int found = findbrowsecaption(list_, list_.selected, c);
      if (found >= 0) {
        list_.selected = found;
        // Scrolls no further than needed. With 17 for rows_ and top at 0, entry 25 gives a top of
        // 8 and appears in the last row; from a top of 10, entry 3 gives 3 and appears in the
        // first.
        list_.top = std::clamp(list_.top, found - rows_, found);
      }
      return;
    }
  }

  const int mode_, rows_;
  std::string folder_;
  const std::string mask_, tempfolder_;
  BrowseList list_;
  Previews previews_;  // ended as the browser closes
  std::string result_;
  bool showhidden_ = false, progressflag_ = false, refreshinfo_ = true, blink_ = false;
  int progress_ = 0;
};

}  // namespace

std::string filebrowser(int mode, std::string& startfolder, const std::string& mask, const std::string& tempfolder,
                        int& fade, const std::string&) {
  // Until a browser has been left somewhere it opens in the current folder.
  if (startfolder.empty() && browsefolder.empty()) browsefolder = withslash(platform::currentfolder());
  FileBrowser browser(mode, startfolder.empty() ? browsefolder : startfolder, mask, tempfolder);
  browser.rebuild();
  // The black palette has to be in place before the first frame is shown, and the screen counts as
  // faded out until the loop brings it in.
  if (fade == 1) {
    applypalette(Palette{});
    fadedin = false;
  }
  ModalScreen screen;
  screen.framems = kFrameMs;
  screen.show = ScreenShow::flip;
  screen.fillcolour = uicolor(uiBackground);
  screen.fadecounter = &fade;
  screen.step = [&] { return browser.step(); };
  screen.draw = [&](int page) { browser.draw(page); };
  // The browser works on its own copy of the folder and startfolder is untouched until now, so the
  // same test as at the start picks the same variable. This happens after Esc too.
  runscreen(screen);
  (startfolder.empty() ? browsefolder : startfolder) = browser.folder();
  // Only choosing a file sets the result, so after Esc it is still empty. The string is copied out
  // before the browser and its previews are destroyed.
  return browser.result();
}
