/*
 * Turns a command id into its name, drawing on a built-in table, a numbered fallback and the
 * game's own commands.bin, whose record overrides the other two. getcommandname goes through all
 * of them: it asks a cache shared by every call, and on a miss builds the default, lets the file
 * replace it and stores the outcome. builtincommandname stops at the table and touches neither
 * file nor cache, so its answer can differ from the full one for the same id.
 */
#include "scripts/commandnames.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/bytereader.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"

namespace {

// The vector behind the cache is one entry longer than this, 34 in all, because entry 0 is set up
// apart from the rest.
constexpr int kNameCacheSlots = 33;
// A longer length in the file is cut to this, so a record that claims 80 characters yields its
// first 50.
constexpr int kMaxFileNameChars = 50;

// The position in the list is the id: "noop" is 0, "settag" 13, the empty string holds place 14
// and "usedoor" is 15. Dropping an empty entry would shift every name after it. The list must also
// fill the array exactly: surplus entries do not compile, and missing ones would become null
// pointers, from which getcommandname cannot build a string.
constexpr std::array<const char*, kBuiltinCommandNames> commandnames = {
    "noop", "wait", "waitforall", "waitforhero", "waitfornpc", "suspendnpcs", "suspendplayer", "resumenpcs",
    "resumeplayer", "waitforkey", "walkhero", "showtextbox", "checktag", "settag", "", "usedoor",
    "fightformation", "getitem", "deleteitem", "leader", "getmoney", "losemoney", "paymoney", "unequip",
    "forceequip", "setheroframe", "setnpcframe", "suspendoverlay", "playsong", "stopsong", "keyval",
    "rankincaterpillar", "showbackdrop", "showmap", "dismountvehicle", "usenpc", "", "useshop",
    "camerafollowshero", "camerafollowsnpc", "pancamera", "focuscamera", "waitforcamera", "herox", "heroy",
    "npcx", "npcy", "suspendobstruction", "resumeobstruction", "suspendherowalls", "suspendnpcwalls",
    "resumeherowalls", "walknpc", "setherodirection", "setnpcdirection", "getdefaultweapon",
    "setdefaultweapon", "suspendcatapillar", "resumecatapillar", "waitfortextbox", "equipwhere",
    "teleporttomap", "suspendrandomenemys", "resumerandomenemys", "getherostat", "resumeoverlay", "addhero",
    "deletehero", "swapouthero", "swapinhero", "roominactiveparty", "lockhero", "unlockhero", "gameover",
    "setdeathscript", "fadescreenout", "fadescreenin", "showvalue", "alternpc", "shownovalue", "currentmap",
    "setherospeed", "inventory", "setherostat", "suspendboxadvance", "resumeboxadvance", "advancetextbox",
    "setheroposition", "setnpcposition", "swapbyposition", "findhero", "checkequipment", "", "", "",
    "resumenpcwalls", "setheroz", "readmapblock", "writemapblock", "readpassblock", "writepassblock",
    "npcdirection", "herodirection", "resetpalette", "tweakpalette", "readcolor", "writecolor",
    "updatepalette", "seedrandom", "greyscalepalette", "setheropicture", "setheropalette", "getheropicture",
    "getheropalette", "readglobal", "writeglobal", "heroiswalking", "", "suspendcaterpillar",
    "resumecaterpillar", "npcreference", "npcatspot", "getnpcid", "npccopycount", "changenpcid", "createnpc",
    "destroynpc", "teachspell", "forgetspell", "readspell", "writespell", "knowsspell", "canlearnspell",
    "herobyslot", "herobyrank", "puthero", "putnpc", "putcamera", "heropixelx", "heropixely", "npcpixelx",
    "npcpixely", "camerapixelx", "camerapixely", "loadtileset", "pickhero", "renameherobyslot",
    "readgeneral", "writegeneral", "", "statusscreen", "showminimap", "spellsmenu", "itemsmenu", "equipmenu",
    "", "", "ordermenu", "teammenu", "initmouse", "mousepixelx", "mousepixely", "mousebutton", "putmouse",
    "mouseregion", "npcatpixel", "saveinslot", "lastsaveslot", "suspendrandomenemies", "resumerandomenemies",
    "savemenu", "saveslotused", "importglobals", "exportglobals", "loadfromslot", "deletesave",
    "runscriptbyid", "npciswalking", "readgmap", "writegmap", "mapwidth", "mapheight", "readnpc",
    "setherolevel", "giveexperience", "herolevelled", "spellslearnt", "getmusicvolume", "setmusicvolume", "",
    "setformationsong", "heroframe", "npcframe", "npcextra", "setnpcextra", "", "", "playsound",
    "pausesound", "stopsound", "systemhour", "systemminute", "systemsecond", "currentsong", "getheroname",
    "setheroname", "getitemname", "getmapname", "getattackname", "getglobalstring", "showstring",
    "clearstring", "appendascii", "appendnumber", "copystring", "concatenatestrings", "stringlength",
    "deletechar", "replacechar", "asciifromstring", "positionstring", "setstringbit", "getstringbit",
    "stringcolor", "stringx", "stringy", "systemday", "systemmonth", "systemyear", "stringcompare",
    "readenemydata", "writeenemydata", "trace", "getsongname", "loadmenu", "keyispressed", "soundisplaying",
    "", "searchstring", "trimstring", "stringfromtextbox", "expandstring", "joystickbutton", "joystickaxis",
    "waitforscancode", "savemapstate", "loadmapstate", "resetmapstate", "deletemapstate", "partymoney",
    "setmoney", "setstringfromtable", "appendstringfromtable", "settileanimationoffset",
    "gettileanimationoffset", "animationstarttile", "suspendmapmusic", "resumemapmusic", "checkherowall",
    "checknpcwall", "settimer", "stoptimer", "readtimer", "getcolor", "setcolor", "rgb", "extractcolor",
    "mainmenu", "loadpalette", "totalexperience", "experiencetolevel", "experiencetonextlevel",
    "setexperience", "milliseconds", "openmenu", "readmenuint", "writemenuint", "readmenuitemint",
    "writemenuitemint", "createmenu", "closemenu", "topmenu", "bringmenuforward", "addmenuitem",
    "deletemenuitem", "getmenuitemcaption", "setmenuitemcaption", "getlevelmp", "setlevelmp", "bottommenu",
    "previousmenu", "nextmenu", "menuitembyslot", "previousmenuitem", "nextmenuitem", "selectedmenuitem",
    "selectmenuitem", "parentmenu", "getmenuid", "swapmenuitems", "findmenuitemcaption", "findmenuid",
    "menuisopen", "menuitemslot", "outsidebattlecure", "changetileset", "layertileset", "getformationsong",
    "addenemytoformation", "findenemyinformation", "deleteenemyfromformation", "formationslotenemy",
    "formationslotx", "formationsloty", "setformationbackground", "getformationbackground", "lastformation",
    "randomformation", "formationsetfrequency", "formationprobability", "currenttextbox", "getherospeed",
    "loadherosprite", "freesprite", "placesprite", "setspritevisible", "setspritepalette",
    "replaceherosprite", "setspriteframe", "loadwalkaboutsprite", "replacewalkaboutsprite",
    "loadweaponsprite", "replaceweaponsprite", "loadsmallenemysprite", "replacesmallenemysprite",
    "loadmediumenemysprite", "replacemediumenemysprite", "loadlargeenemysprite", "replacelargeenemysprite",
    "loadattacksprite", "replaceattacksprite", "loadbordersprite", "replacebordersprite",
    "loadportraitsprite", "replaceportraitsprite", "clonesprite", "getspriteframe", "spriteframecount",
    "slicex", "slicey", "setslicex", "setslicey", "slicewidth", "sliceheight", "sethorizalign",
    "setvertalign", "sethorizanchor", "setvertanchor", "numberfromstring", "sliceissprite", "spritelayer",
    "freeslice", "firstchild", "nextsibling", "createcontainer", "setparent", "checkparentage",
    "slicescreenx", "slicescreeny", "sliceiscontainer", "createrect", "sliceisrect", "setslicewidth",
    "setsliceheight", "getrectstyle", "setrectstyle", "getrectfgcol", "setrectfgcol", "getrectbgcol",
    "setrectbgcol", "getrectborder", "setrectborder", "getrecttrans", "setrecttrans", "slicecollidepoint",
    "slicecollide", "slicecontains", "clampslice", "horizflipsprite", "vertflipsprite",
    "spriteishorizflipped", "spriteisvertflipped", "settoppadding", "gettoppadding", "setleftpadding",
    "getleftpadding", "setbottompadding", "getbottompadding", "setrightpadding", "getrightpadding",
    "fillparent", "isfillingparent", "slicetofront", "slicetoback", "lastchild", "ysortchildren",
    "setsortorder", "sortchildren", "previoussibling", "getsortorder", "getsliceextra", "setsliceextra",
    "getspritetype", "getspritesetnumber", "getspritepalette", "suspendtimers", "resumetimers",
    "setslicevisible", "getslicevisible", "sliceedgex", "sliceedgey", "createtext", "setslicetext",
    "gettextcolor", "settextcolor", "getwrap", "setwrap", "sliceistext", "gettextbg", "settextbg",
    "getoutline", "setoutline", "usemenuitem", "sliceatpixel", "findcollidingslice", "parentslice",
    "childcount", "lookupslice",
};

// The cache is created on the first call, so it is ready even for a caller that runs during static
// initialisation. It is returned by reference because lookups and stores must work on the same
// entries.
std::vector<IntStringEntry>& namecache() {
  static std::vector<IntStringEntry> cache = [] {
    std::vector<IntStringEntry> c(kNameCacheSlots + 1);
    c[0].key = 0;
    return c;
  }();
  return cache;
}

// The name "commands.bin" gives the id, when it has a record for it.
bool filename(int id, std::string& name) {
  // The output parameter is assigned only once everything has been read, so each false return
  // leaves the caller's default name untouched. The whole file is read again on every call, which
  // is what the cache in getcommandname saves.
  std::vector<uint8_t> bytes;
  if (!readwholefile(tempfolder + "commands.bin", bytes)) return false;
  ByteReader r(bytes);
  // The header is three 16-bit values: where the offset table starts, the format version and how
  // many ids the table covers. With index 6, the entry for id 12 lies at 6 + 2 * 12 = 30.
  const int index = r.s16();
  const int version = r.s16();
  const int covered = r.s16();
  // One test of ok() covers all three header reads. The covered count is exclusive: with 100
  // covered, id 99 is looked up and id 100 is not. A version above 0 is refused as a whole, since
  // its layout may differ.
  if (!r.ok() || version > 0 || id < 0 || id >= covered) return false;
  // Every position comes from the file: a read past its end means no record.
  if (!r.seek(int64_t{index} + 2 * int64_t{id})) return false;
  // The entry is the record's own offset in the file, and 0 means the id has none. The two bytes
  // at the start of the record are skipped: for a record at 500 the length is read at 502 and the
  // text begins at 504.
  const int record = r.s16();
  if (!r.ok() || record == 0 || !r.seek(int64_t{record} + 2)) return false;
  // A negative length becomes 0, which keeps the conversion to size_t below from turning it into a
  // huge count. A length of 0 still counts as a record and gives an empty name.
  const int length = std::clamp(r.s16(), 0, kMaxFileNameChars);
  std::string text = r.text(static_cast<size_t>(length));
  // This covers both the length and the text, so a name cut off by the end of the file is dropped
  // and not returned in part.
  if (!r.ok()) return false;
  name = text;
  return true;
}

}  // namespace

// Ids outside the table and ids without a name both give the empty string, so callers need one
// test for the two cases. The pointer refers to a string literal: it stays valid for the whole run
// and must not be freed.
const char* builtincommandname(int id) {
  return id >= 0 && id < kBuiltinCommandNames ? commandnames[static_cast<size_t>(id)] : "";
}

// The result is a copy, so it stays good when the cache entry is later replaced.
std::string getcommandname(int id) {
  std::vector<IntStringEntry>& cache = namecache();
  // The id equal to kEmptyCacheKey is neither looked up nor stored, so its name is worked out
  // afresh on each call.
  const bool cacheable = id != kEmptyCacheKey;
  if (cacheable) {
    std::string hit = lookupcachedstring(cache, id, gameprefix);
    // An empty string counts as a miss, so a name that is itself empty is built anew each time.
    if (!hit.empty()) return hit;
  }
  // The default has to be complete before the file is consulted. Id 14 has an empty table entry
  // and becomes "cmd14"; id 1 starts as "wait".
  std::string name = builtincommandname(id);
  if (name.empty()) name = "cmd" + std::to_string(id);
  // The return value can be ignored: on failure the default is still in place.
  filename(id, name);
  // Storing comes last so that the cache holds the final name, with any override from the file
  // applied. While the entry keeps being found, a change to commands.bin does not show.
  if (cacheable) cachestring(cache, id, name);
  return name;
}
