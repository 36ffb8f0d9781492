#include "driver/options.h"

#include "driver/format_option.h"
#include "driver/formats.h"
#include "os/diagnostic.h"
#include "os/line_text.h"

#include <cmath>
#include <cstdlib>
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// --help: the fixed text, with the entries that name formats made from
// their rows (formats.h), so that a new format is listed where it applies.
static const char kUsageHead[] =
    "Usage: wiremesh [OPTION]... [FILE]\n"
    "Cut the wires of a description into segments and write the node and\n"
    "segment report on standard output.\n"
    "\n"
    "With no FILE, or when FILE is -, read standard input.\n"
    "\n"
    "  -c, --check    check the description and its geometry as a moment-method\n"
    "                 solver sees it: print the findings and a summary instead\n"
    "                 of the report, whatever the --format\n";

static const char kUsageFrequency[] =
    "      --frequency=MHZ, --wavelength=L\n"
    "                 with --check or --strict, also check the segment lengths\n"
    "                 against the wavelength (with --frequency, the unit is\n"
    "                 metres); taken by every --format\n";

static const char kUsageTail[] =
    "      --strict   refuse a description that --check would warn about\n"
    "                 (status 2, the findings on standard error)\n"
    "  -o, --output=FILE\n"
    "                 write to FILE instead of standard output; FILE is\n"
    "                 replaced only when the run succeeds (- is standard output)\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 terminator missing (the report covers what was\n"
    "read), 2 description refused or input/output failed, 3 arithmetic fault.\n"
    "With --check: 0 no findings, 1 warnings only, 2 errors.\n"
    "See wiremesh(1) for the description and report formats.\n";

// An entry's words start in this column, and its lines hold at most
// kHelpWidth characters.
constexpr size_t kHelpIndent = 17;
constexpr size_t kHelpWidth = 76;

// Text built in a fixed buffer; what does not fit is cut (nothing built
// here comes near it).
struct Text {
  char data[4096];
  size_t length;
};

static void text_put_bytes(Text& text, const char* bytes, size_t count) {
  for (size_t i = 0; i < count && text.length + 1 < sizeof text.data; i++) {
    text.data[text.length++] = bytes[i];
  }
  text.data[text.length] = '\0';
}

static void text_put(Text& text, const char* words) { text_put_bytes(text, words, strlen(words)); }

// Which rows a list names.
enum FormatFilter { kAllFormats, kRadiusFormats, kJoinFormats, kCheckFormats, kRadiusOrCheck };

static bool format_listed(const Format& format, FormatFilter filter) {
  return filter == kAllFormats || (filter == kRadiusFormats && format.needs_radius) ||
         (filter == kJoinFormats && format.joins) ||
         (filter == kCheckFormats && format.shows_check) ||
         (filter == kRadiusOrCheck && (format.needs_radius || format.shows_check));
}

// How a list of formats reads.
struct ListStyle {
  const char* first_prefix;  // before the first name
  const char* prefix;        // before every other name
  const char* default_note;  // after the default format's name, when it is listed
  const char* last;          // before the last item: " or " or " and "
  const char* more;          // a last item after the rows, or null
};

// "A, B, C or D".
static void put_format_list(Text& text, FormatFilter filter, const ListStyle& style) {
  size_t items = style.more != nullptr;
  for (size_t i = 0; i < kFormatCount; i++) items += format_listed(kFormats[i], filter);
  size_t item = 0;
  for (size_t i = 0; i < kFormatCount; i++) {
    if (!format_listed(kFormats[i], filter)) continue;
    if (item > 0) text_put(text, item + 1 == items ? style.last : ", ");
    text_put(text, item == 0 ? style.first_prefix : style.prefix);
    text_put(text, kFormats[i].name);
    if (i == 0) text_put(text, style.default_note);
    item++;
  }
  if (style.more != nullptr) {
    if (item > 0) text_put(text, style.last);
    text_put(text, style.more);
  }
}

// "description (the default) or nec (a NEC-2 card deck)", after head;
// without the notes when told, as the message for an unknown one has it.
static void put_input_list(Text& text, const char* head, bool notes) {
  text_put(text, head);
  for (size_t i = 0; i < kReaderCount; i++) {
    if (i > 0) text_put(text, i + 1 == kReaderCount ? " or " : ", ");
    text_put(text, kReaders[i].name);
    if (notes && i == 0) text_put(text, " (the default)");
    if (notes && kReaders[i].what != nullptr) {
      text_put(text, " (");
      text_put(text, kReaders[i].what);
      text_put(text, ")");
    }
  }
}

// One entry of --help: the option, then its words from kHelpIndent on
// (on a line of their own when the option reaches that far), filled line
// by line.
static void put_help_entry(Text& usage, const char* option, const char* words) {
  text_put(usage, option);
  size_t column = strlen(option);
  if (column >= kHelpIndent) {
    text_put(usage, "\n");
    column = 0;
  }
  while (*words != '\0') {
    size_t length = strcspn(words, " ");
    if (column > kHelpIndent && column + 1 + length > kHelpWidth) {
      text_put(usage, "\n");
      column = 0;
    }
    for (; column < kHelpIndent; column++) text_put(usage, " ");
    if (column > kHelpIndent) {
      text_put(usage, " ");
      column++;
    }
    text_put_bytes(usage, words, length);
    column += length;
    words += length;
    words += strspn(words, " ");
  }
  text_put(usage, "\n");
}

size_t usage_text(char* buffer, size_t size) {
  Text usage = {{0}, 0};
  Text words = {{0}, 0};
  text_put(usage, kUsageHead);
  text_put(words, "write the mesh as FORMAT: ");
  put_format_list(words, kAllFormats, ListStyle{"", "", " (the default)", " or ", nullptr});
  put_help_entry(usage, "      --format=FORMAT", words.data);
  words.length = 0;
  text_put(words, "the wires' radius, which ");
  put_format_list(words, kRadiusFormats, ListStyle{"--format=", "--format=", "", " or ", nullptr});
  text_put(words, " of a description needs; with --check, also check the segments against "
                  "it and the surfaces, which --strict enforces with any format");
  put_help_entry(usage, "      --radius=R", words.data);
  text_put(usage, kUsageFrequency);
  words.length = 0;
  text_put(words, "with ");
  put_format_list(words, kCheckFormats, ListStyle{"--format=", "--format=", "", " or ", nullptr});
  text_put(words, ", --radius, --frequency or --wavelength also checks the model and marks "
                  "its free ends, near misses, crossings and overlaps");
  put_help_entry(usage, "", words.data);
  words.length = 0;
  put_input_list(words, "read the input as LANGUAGE: ", true);
  text_put(words, "; without it, a FILE whose name ends in ");
  for (size_t i = 0, named = 0; i < kReaderCount; i++) {
    if (kReaders[i].ending == nullptr) continue;
    if (named++ > 0) text_put(words, " or ");
    text_put(words, kReaders[i].ending);
  }
  text_put(words, " (in any case) is read as such");
  put_help_entry(usage, "      --input=LANGUAGE", words.data);
  words.length = 0;
  text_put(words, "with ");
  put_format_list(words, kJoinFormats, ListStyle{"--format=", "", "", " or ", nullptr});
  text_put(words, ": the nodes the solver joins (ends within 0.001 of the segment's length) "
                  "are one point, as the check joins them; of a deck, those the solver "
                  "connects");
  put_help_entry(usage, "      --join", words.data);
  put_help_entry(usage, "      --feed=X,Y,Z",
                 "with --format=nec, a voltage source at X,Y,Z (a node, or a point on a segment; "
                 "repeatable, up to 64), then XQ and EN; needs --frequency; with --check, "
                 "findings about where it falls");
  put_help_entry(usage, "      --frequency=START:STOP:STEPS",
                 "with --format=nec, FR: STEPS frequencies in MHz from START to STOP (MHZ alone: "
                 "one); a check takes the highest one's wavelength");
  put_help_entry(usage, "      --ground=perfect, --ground=EPSR,SIGMA",
                 "with --format=nec, a ground at z = 0 (GE 1, which joins the ends on it): "
                 "perfectly conducting (GN 1), or real, of relative permittivity EPSR and "
                 "conductivity SIGMA in S/m (GN 2)");
  text_put(usage, kUsageTail);
  if (size > 0) {
    size_t length = usage.length < size - 1 ? usage.length : size - 1;
    memcpy(buffer, usage.data, length);
    buffer[length] = '\0';
  }
  return usage.length;
}

static const char kMaxFeedsText[] = "64";
static_assert(kMaxFeeds == 64, "the message names the table's size");

static const char kVersion[] =
    "wiremesh " WIREMESH_VERSION "\n"
    "Copyright (c) 2026 The wiremesh developers.\n"
    "License MIT: see LICENSE in the source, installed by the Debian package as\n"
    "/usr/share/doc/wiremesh/copyright.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

enum {
  kOptionVersion = 256,
  kOptionFormat,
  kOptionRadius,
  kOptionStrict,
  kOptionJoin,
  kOptionFrequency,
  kOptionWavelength,
  kOptionInput,
  kOptionFeed,
  kOptionGround
};

static const struct option kLongOptions[] = {
    {"check", no_argument, nullptr, 'c'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptionVersion},
    {"format", required_argument, nullptr, kOptionFormat},
    {"radius", required_argument, nullptr, kOptionRadius},
    {"strict", no_argument, nullptr, kOptionStrict},
    {"join", no_argument, nullptr, kOptionJoin},
    {"output", required_argument, nullptr, 'o'},
    {"frequency", required_argument, nullptr, kOptionFrequency},
    {"wavelength", required_argument, nullptr, kOptionWavelength},
    {"input", required_argument, nullptr, kOptionInput},
    {"feed", required_argument, nullptr, kOptionFeed},
    {"ground", required_argument, nullptr, kOptionGround},
    {nullptr, 0, nullptr, 0},
};

const struct option* long_options() { return kLongOptions; }

// Usage errors are the user's to fix: one line saying what, one saying where
// to look. stdio is fine here: nothing of the run has started. format has
// one or two conversions, for what and also.
static OptionsOutcome usage_error(int* status, const char* format, const char* what,
                                  const char* also = "") {
  fprintf(stderr, "wiremesh: ");
  fprintf(stderr, format, what, also);
  fprintf(stderr, "\nTry 'wiremesh --help'.\n");
  *status = kStatusUsage;
  return kOptionsExit;
}

// --help and --version: an answer that did not arrive is a failure.
static OptionsOutcome answer(int* status, const char* text) {
  fputs(text, stdout);
  *status = 0;
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fprintf(stderr, "wiremesh: cannot write standard output: %s\n", strerror(errno));
    *status = kStatusUsage;
  }
  return kOptionsExit;
}

// The diagnostic's own line, so that a long path is shortened and keeps
// its reason.
static OptionsOutcome cannot_open(int* status, const char* path, int error) {
  Line line;
  diagnostic_start(line);
  diagnostic_errno_text(line, "cannot open ", path, error);
  line_end(line);
  fwrite(line.data, 1, line.length, stderr);
  *status = kStatusUsage;
  return kOptionsExit;
}

// A directory opens for reading but cannot be read: refused here, in the
// words of a FILE that cannot be opened, not as a failed read later.
static OptionsOutcome open_input(const char* path, int* input_fd, int* status) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannot_open(status, path, errno);
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    return cannot_open(status, path, EISDIR);
  }
  *input_fd = fd;
  return kOptionsRun;
}

// Finite decimal numbers separated by commas, count of them, each read as
// --radius reads its text but of any sign.
static bool parse_reals(const char* text, double* values, int count) {
  for (int i = 0; i < count; i++) {
    size_t length = strcspn(text, ",");
    if (length == 0 || length >= 64 || (text[length] == ',') != (i + 1 < count)) return false;
    char word[64];
    memcpy(word, text, length);
    word[length] = '\0';
    if (strspn(word, "0123456789.eE+-") != length) return false;
    char* end = nullptr;
    values[i] = strtod(word, &end);
    if (end != word + length || !std::isfinite(values[i])) return false;
    text += length + (i + 1 < count);
  }
  return *text == '\0';
}

// START:STOP:STEPS, or what is wrong with it.
static const char* parse_sweep(const char* text, FrequencySweep* sweep) {
  const char* first = strchr(text, ':');
  const char* second = strchr(first + 1, ':');
  if (second == nullptr || strchr(second + 1, ':') != nullptr) {
    return "expected MHZ or START:STOP:STEPS";
  }
  char word[64];
  size_t length = static_cast<size_t>(first - text);
  if (length >= sizeof word) return "not a positive finite START";
  memcpy(word, text, length);
  word[length] = '\0';
  if (!parse_radius(word, &sweep->start)) return "not a positive finite START";
  length = static_cast<size_t>(second - first - 1);
  if (length >= sizeof word) return "not a positive finite STOP";
  memcpy(word, first + 1, length);
  word[length] = '\0';
  if (!parse_radius(word, &sweep->stop)) return "not a positive finite STOP";
  const char* steps = second + 1;
  size_t digits = strspn(steps, "0123456789");
  if (digits == 0 || steps[digits] != '\0' || digits > 6) {
    return "STEPS is not a whole number from 1 to 999999";
  }
  sweep->steps = atoi(steps);
  if (sweep->steps < 1) return "STEPS is not a whole number from 1 to 999999";
  if (sweep->steps > 1 && !(sweep->start < sweep->stop)) {
    return "START must be below STOP when STEPS is above 1";
  }
  if (sweep->steps == 1 && sweep->start != sweep->stop) {
    return "one step is one frequency: give START equal to STOP, or MHZ alone";
  }
  return nullptr;
}

OptionsOutcome parse_options(int argc, char** argv, RunOptions* options, int* input_fd,
                             int* status) {
  *options = default_run_options();
  *input_fd = STDIN_FILENO;
  bool reader_given = false;
  bool format_given = false;
  opterr = 0;  // the messages are ours, with the program's own name
  optind = 0;  // 0, not 1: also forgets a cluster an earlier parse left half read
  for (;;) {
    int previous = optind == 0 ? 1 : optind;  // the word getopt_long reads next
    int option = getopt_long(argc, argv, ":cho:", kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'c':
        options->check = true;
        break;
      case 'h': {
        char usage[4096];
        usage_text(usage, sizeof usage);
        return answer(status, usage);
      }
      case 'o':
        options->output_name = strcmp(optarg, "-") == 0 ? nullptr : optarg;
        break;
      case kOptionVersion:
        return answer(status, kVersion);
      case kOptionFormat:
        format_given = true;
        options->format = format_named(optarg);
        if (options->format == nullptr) {
          Text known = {{0}, 0};
          put_format_list(known, kAllFormats, ListStyle{"", "", "", " or ", nullptr});
          return usage_error(status, "unknown format '%s' (%s)", optarg, known.data);
        }
        break;
      case kOptionInput:
        options->reader = reader_named(optarg);
        if (options->reader == nullptr) {
          Text known = {{0}, 0};
          put_input_list(known, "", false);
          return usage_error(status, "unknown input language '%s' (%s)", optarg, known.data);
        }
        reader_given = true;
        break;
      case kOptionJoin:
        options->join = true;
        break;
      case kOptionStrict:
        options->strict = true;
        break;
      case kOptionRadius:
        if (!parse_radius(optarg, &options->radius)) {
          return usage_error(status, "invalid radius '%s': not a positive finite number",
                             optarg);
        }
        if (!radius_fits_single(options->radius)) {
          return usage_error(status, "invalid radius '%s': beyond single precision", optarg);
        }
        break;
      case kOptionFrequency:
      case kOptionWavelength: {
        bool frequency = option == kOptionFrequency;
        double value;
        FrequencySweep sweep = {0, 0, 1};
        if (frequency && strchr(optarg, ':') != nullptr) {
          const char* problem = parse_sweep(optarg, &sweep);
          if (problem != nullptr) {
            return usage_error(status, "invalid frequency '%s': %s", optarg, problem);
          }
          value = sweep.stop;
        } else if (!parse_radius(optarg, &value)) {
          return usage_error(status,
                             frequency ? "invalid frequency '%s': not a positive finite number"
                                       : "invalid wavelength '%s': not a positive finite number",
                             optarg);
        } else {
          sweep.start = sweep.stop = value;
        }
        if (options->wavelength != 0) {
          return usage_error(status, "%s", "give one of --frequency and --wavelength, once");
        }
        // The speed of light in metres per microsecond. A frequency so
        // low that its wavelength overflows, or a subnormal wavelength,
        // would only give findings in infinite or meaningless wavelengths.
        // A sweep's wavelength is its highest frequency's, the shortest.
        double wavelength = frequency ? 299.792458 / value : value;
        if (!std::isfinite(wavelength)) {
          return usage_error(status, "invalid frequency '%s': its wavelength, 299.792458 / MHZ, "
                                     "is not finite", optarg);
        }
        if (wavelength < DBL_MIN) {
          return usage_error(status, "invalid wavelength '%s': below the smallest normal double",
                             optarg);
        }
        options->wavelength = wavelength;
        if (frequency) options->frequency = sweep;
        break;
      }
      case kOptionFeed: {
        if (options->feed_count == kMaxFeeds) {
          return usage_error(status, "too many feeds at '%s': at most %s", optarg, kMaxFeedsText);
        }
        FeedPoint& feed = options->feeds[options->feed_count];
        if (!parse_reals(optarg, feed.point, 3)) {
          return usage_error(status, "invalid feed '%s': expected X,Y,Z, three finite numbers",
                             optarg);
        }
        feed.text = optarg;
        options->feed_count++;
        break;
      }
      case kOptionGround: {
        double values[2];
        if (strcmp(optarg, "perfect") == 0) {
          options->ground = Ground{kGroundPerfect, 0, 0};
        } else if (parse_reals(optarg, values, 2) && values[0] >= 1 && values[1] >= 0) {
          options->ground = Ground{kGroundReal, values[0], values[1]};
        } else {
          return usage_error(status, "invalid ground '%s': expected perfect, or EPSR,SIGMA (a "
                                     "relative permittivity of at least 1 and a conductivity of "
                                     "at least 0 S/m)", optarg);
        }
        break;
      }
      case ':':
        return usage_error(status, "option '%s' requires an argument", argv[optind - 1]);
      default: {
        // optind has moved past the offending word, or stays on it when a
        // short option cluster goes on.
        const char* word = argv[optind > previous ? optind - 1 : previous];
        if (optopt != 0 && word[0] == '-' && word[1] != '-') {
          char text[2] = {static_cast<char>(optopt), '\0'};
          return usage_error(status, "invalid option -- '%s'", text);
        }
        if (optopt != 0 && strncmp(word, "--", 2) == 0 && strchr(word, '=') != nullptr) {
          return usage_error(status, "option takes no argument: '%s'", word);
        }
        return usage_error(status, "unrecognized option '%s'", word);
      }
    }
  }
  // Without --input, the FILE's name tells the language.
  if (!reader_given && optind < argc && strcmp(argv[optind], "-") != 0) {
    options->reader = reader_for_file(argv[optind]);
  }
  const Format& format = *options->format;
  const Reader& reader = *options->reader;
  if (reader.own_radius && options->radius != 0 && !options->check) {
    return usage_error(status, "--radius applies to a %s input only with --check: its wires "
                               "have their own radii", reader.name);
  }
  if (format.needs_radius && options->radius == 0 && !reader.own_radius) {
    return usage_error(status, "--format=%s needs the wires' radius: --radius=R", format.name);
  }
  // A strict run of any format enforces the radius's rules too.
  if (!format.needs_radius && !format.shows_check && options->radius != 0 && !options->check &&
      !options->strict) {
    Text formats = {{0}, 0};
    put_format_list(formats, kRadiusOrCheck,
                    ListStyle{"--format=", "--format=", "", ", ", "--check"});
    text_put(formats, " and --strict");
    return usage_error(status, "--radius applies only to %s", formats.data);
  }
  // A description's deck takes the solver's run from the command line; a
  // deck has its own program cards, which its nec run writes as they are.
  // The svg marks the feeds.
  bool program = options->feed_count > 0 || options->ground.kind != kGroundNone;
  bool description_nec = strcmp(format.name, "nec") == 0 && !reader.own_radius;
  bool marks_feeds = format.shows_check && options->ground.kind == kGroundNone;
  if (program && !options->check && !description_nec && !marks_feeds) {
    return usage_error(status, "%s", "--feed and --ground apply only to --format=nec of a "
                                     "description and to --check (--feed to --format=svg too)");
  }
  if (program && reader.own_radius) {
    return usage_error(status, "--feed and --ground apply only to a description: a %s input "
                               "has its own EX and GN cards", reader.name);
  }
  if (options->frequency.steps > 1 && reader.own_radius && !options->check) {
    return usage_error(status, "a --frequency sweep applies to a %s input only with --check: "
                               "its nec run keeps the deck's own FR", reader.name);
  }
  if (options->feed_count > 0 && options->frequency.steps == 0 && !options->check &&
      description_nec) {
    return usage_error(status, "%s", "--feed needs --frequency=MHZ or START:STOP:STEPS for "
                                     "its FR card");
  }
  // A format run or a strict run takes the wavelength too: a strict run
  // enforces its rules, a format may write it.
  if (options->wavelength != 0 && !options->check && !options->strict && !format_given) {
    return usage_error(status, "%s",
                       "--frequency and --wavelength apply only to --check, --strict and "
                       "--format");
  }
  if (reader.own_radius && options->wavelength != 0 && !options->check) {
    return usage_error(status, "--frequency and --wavelength apply to a %s input only with "
                               "--check", reader.name);
  }
  if (options->join && !format.joins) {
    Text formats = {{0}, 0};
    put_format_list(formats, kJoinFormats,
                    ListStyle{"--format=", "--format=", "", " or ", nullptr});
    return usage_error(status, "--join applies only to %s", formats.data);
  }
  if (options->strict && options->check) {
    return usage_error(status, "%s", "--strict applies to report and format runs, not to --check");
  }
  if (argc - optind > 1) {
    // A plain name keeps its quotes; any other is quoted as a shell reads it.
    const char* extra = argv[optind + 1];
    if (name_is_plain(extra)) return usage_error(status, "extra operand '%s'", extra);
    Line name;
    line_start(name, kDiagnosticMax);
    line_quoted_name(name, extra);
    line_end(name);
    name.data[name.length - 1] = '\0';
    return usage_error(status, "extra operand %s", name.data);
  }
  if (optind < argc && strcmp(argv[optind], "-") != 0) {
    if (open_input(argv[optind], input_fd, status) == kOptionsExit) return kOptionsExit;
    options->input_name = argv[optind];
  }
  return kOptionsRun;
}
