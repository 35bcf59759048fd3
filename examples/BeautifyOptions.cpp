/*
 * Turns the command line into a BeautifyOptions and prints the help text. ParseBeautifyOptions
 * fills in the defaults, then takes words one by one from a Words queue: a word with a leading
 * dash goes to TakeOption, which may take the following word as its value, and other words are
 * gathered as file names. Parsing stops at the first error, and the helpers pass its message up
 * through the error string. The options may then be partly filled in.
 */
#include "examples/BeautifyOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Both spellings are accepted on the command line, but only id is stored in the options.
struct FilterName {
  const char* shortName;
  const char* id;
};

constexpr FilterName kFilters[] = {
    {"none", "filter_none"},           {"cool", "filter_cool"},     {"healthy", "filter_Healthy"},
    {"emerald", "filter_emerald"},     {"nostalgia", "filter_nostalgia"}, {"crayon", "filter_crayon"},
    {"evergreen", "filter_evergreen"},
};

// The comparison respects case: "healthy" and "filter_Healthy" are found, "filter_healthy" is not.
// *id keeps its old value when nothing matches.
bool FilterId(const std::string& name, std::string* id) {
  for (const FilterName& filter : kFilters)
    if (name == filter.shortName || name == filter.id) return *id = filter.id, true;
  return false;
}

// Accepts what strtol does, so leading blanks and a sign are fine. "12x" fails because parsing
// stops at the x, and an empty text is refused first because strtol would report it as 0 with
// nothing left over. *value is written only on success.
bool ParseInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // Where long has 64 bits, 3000000000 parses without ERANGE and is caught by the INT_MAX test;
  // where it has 32 bits, ERANGE catches it.
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// The command line as a queue of words, "--name=value" split in two.
class Words {
 public:
  // Starts at 1 to leave out the program's name. Only the first "=" splits, so "--root=a=b" gives
  // "--root" and "a=b", and a word without the leading "--", such as the file name "a=b.mp4",
  // stays whole.
  Words(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
      const char* equals = std::strchr(argv[i], '=');
      if (std::strncmp(argv[i], "--", 2) == 0 && equals) {
        words_.emplace_back(static_cast<const char*>(argv[i]), equals);
        words_.emplace_back(equals + 1);
      } else {
        words_.emplace_back(argv[i]);
      }
    }
  }
  bool Done() const { return next_ == words_.size(); }
  // Call it only while Done() is false, as the index is not checked. The reference stays valid as
  // long as the queue does, because words_ does not change after construction.
  const std::string& Take() { return words_[next_++]; }

 private:
  std::vector<std::string> words_;
  size_t next_ = 0;
};

// The next word is taken as it stands, even with a leading dash, which is how "--skin -5" reaches
// ParseInt as -5.
bool TakeValue(Words* words, const std::string& option, std::string* value, std::string* error) {
  if (words->Done()) {
    *error = option + " needs a value";
    return false;
  }
  *value = words->Take();
  return true;
}

bool TakeInt(Words* words, const std::string& option, int* value, std::string* error) {
  std::string text;
  if (!TakeValue(words, option, &text, error)) return false;
  if (ParseInt(text, value)) return true;
  *error = option + " takes a whole number, not \"" + text + "\"";
  return false;
}

// Returns false with *error set for an unknown option or a bad value. The value, if there is one,
// has been taken from the queue by the time this returns, so the caller's next word is a new
// option or a file.
bool TakeOption(const std::string& option, Words* words, BeautifyOptions* o, std::string* error) {
  struct IntOption {
    const char* name;
    int* value;
  };
  // The table points into *o, so it is built anew on each call. A new whole-number option needs a
  // row here, a field in BeautifyOptions and a line in the help text.
  const IntOption ints[] = {{"--skin", &o->skin},          {"--whitening", &o->whitening}, {"--ruddy", &o->ruddy},
                            {"--big-eye", &o->bigEye},     {"--thin-chin", &o->thinChin},  {"--mode", &o->mode}};
  for (const IntOption& i : ints)
    if (option == i.name) return TakeInt(words, option, i.value, error);
  if (option == "--root") return TakeValue(words, option, &o->root, error);
  if (option == "--sticker") return TakeValue(words, option, &o->sticker, error);
  if (option == "--filter") {
    std::string name;
    if (!TakeValue(words, option, &name, error)) return false;
    if (FilterId(name, &o->filter)) return true;
    *error = "no colour filter is called \"" + name + "\" (--help lists them)";
    return false;
  }
  // The assignment's value, true, is also the function's result.
  if (option == "--stats") return o->stats = true;
  if (option == "--verbose") return o->verbose = true;
  if (option == "--help" || option == "-h") return o->help = true;
  *error = "unknown option " + option;
  return false;
}

}  // namespace

bool ParseBeautifyOptions(int argc, char** argv, const std::string& defaultRoot, BeautifyOptions* options,
                          std::string* error) {
  *options = BeautifyOptions();
  // Set before the words are read, so that --root can replace it. Any option given twice keeps its
  // last value.
  options->root = defaultRoot;
  std::vector<std::string> files;
  Words words(argc, argv);
  while (!words.Done()) {
    const std::string word = words.Take();
    // A lone "-" counts as a file name, not as an option.
    if (word.size() > 1 && word[0] == '-') {
      if (!TakeOption(word, &words, options, error)) return false;
    } else {
      files.push_back(word);
    }
  }
  // Tested before the file count, so "--help" alone succeeds, with input and output left empty. An
  // unknown option anywhere on the line still fails, since the whole line has been read by now.
  if (options->help) return true;
  if (files.size() != 2) {
    *error = "give one input and one output file";
    return false;
  }
  options->input = files[0];
  options->output = files[1];
  return true;
}

// The text is a format string with two %s, filled by program and defaultRoot in that order; a
// literal percent sign in it must be doubled. The defaults and filter names are typed out here and
// have to be kept in step with BeautifyOptions and kFilters.
void PrintBeautifyHelp(std::FILE* out, const char* program, const std::string& defaultRoot) {
  std::fprintf(out,
               "usage: %s [options] <input video> <output video>\n"
               "\n"
               "Beautifies every frame of the input's first video stream and writes them,\n"
               "at the same size and frame rate, as H.264 (MPEG-4 Part 2 where libavcodec\n"
               "has no H.264 encoder), in the container the output's extension names\n"
               "(.mp4, .mkv, ...). Audio and subtitles are dropped.\n"
               "\n"
               "options (the library's defaults in brackets):\n"
               "  --skin N         skin smoothing, 0 to 100 [100]\n"
               "  --whitening N    skin whitening, 0 to 100 [40]\n"
               "  --ruddy N        ruddy tone, 0 to 100 [80]\n"
               "  --big-eye N      eye enlargement, 0 to 6000 [50]\n"
               "  --thin-chin N    chin slimming, 0 to 10000 [40]\n"
               "  --filter NAME    colour filter: none, cool, healthy, emerald, nostalgia,\n"
               "                   crayon or evergreen, or the library's id (filter_cool) [none]\n"
               "  --sticker NAME   sticker package in ROOT/StickerPapers, or none [stpaper900224]\n"
               "  --mode N         optimisation mode: 0 or 1 detect faces on every frame,\n"
               "                   other values every 60 ms beside the rendering [0]\n"
               "  --root DIR       folder with the face models, ResForShader and\n"
               "                   StickerPapers [%s]\n"
               "  --stats          print one line of figures at the end\n"
               "  --verbose        keep the library's own messages (hidden otherwise)\n"
               "  --help           this text\n"
               "\n"
               "On a terminal a progress line shows the frames done, the speed and the time\n"
               "left. The output appears under its name only once it is complete.\n",
               program, defaultRoot.c_str());
}
