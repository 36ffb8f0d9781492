#include "report/svg_sink.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "number/fixed_text.h"

static_assert(kSpoolBlock % sizeof(NodeRecord) == 0, "records fill a block exactly");

// The trimetric view looks from azimuth 35 degrees (from +x toward +y) and
// elevation 30 degrees. The true isometric direction (1, 1, 1) would draw
// wires along a space diagonal as a point; from here every short lattice
// direction (components up to 2) keeps at least 0.16 of its length.
constexpr double kSinAzimuth = 0.573576436351046;  // sin 35
constexpr double kCosAzimuth = 0.8191520442889918;
constexpr double kSinElevation = 0.5;  // sin 30
constexpr double kCosElevation = 0.8660254037844386;

// A point's place in a view before scaling: right and up.
static void project(View view, double x, double y, double z, double* right, double* up) {
  *right = 0;
  *up = 0;
  switch (view) {
    case kTop:  // looking down the z axis
      *right = x;
      *up = y;
      return;
    case kFront:  // looking along +y
      *right = x;
      *up = z;
      return;
    case kSide:  // looking along -x
      *right = y;
      *up = z;
      return;
    case kTrimetric:  // looking from the (+x, +y, +z) side
      *right = y * kCosAzimuth - x * kSinAzimuth;
      *up = z * kCosElevation - (x * kCosAzimuth + y * kSinAzimuth) * kSinElevation;
      return;
  }
}

void svg_sink_open(SvgSink& sink, const SinkSetup& setup) {
  sink.out = setup.out;
  sink.input_name = setup.input_name;
  sink.first_node = setup.first_node;
  for (int axis = 0; axis < 3; axis++) {
    sink.low[axis] = __builtin_inf();
    sink.high[axis] = -__builtin_inf();
  }
  for (int axis = 0; axis < 2; axis++) {
    sink.trimetric_low[axis] = __builtin_inf();
    sink.trimetric_high[axis] = -__builtin_inf();
  }
  sink.total_length = 0;
  sink.lone_wires = 0;
  sink.wire_nodes = 0;
  sink.start_count = 0;
  sink.marks = nullptr;
  sink.last_node.wire = 0;
  spool_create(&sink.nodes, 0, *setup.end, *setup.cap);
}

void sink_node(SvgSink& sink, const WireCopy& copy, double x, double y, double z, int16_t) {
  NodeRecord record = {x, y, z, copy.ordinal};
  char* slot = spool_reserve(&sink.nodes);
  memcpy(slot, &record, sizeof record);
  spool_commit(&sink.nodes, sizeof record);
  if (sink.wire_nodes == 0 && sink.start_count < kMostStarts) {
    double* start = sink.starts[sink.start_count++];
    start[0] = x;
    start[1] = y;
    start[2] = z;
  }
  sink.wire_nodes++;
  const double value[3] = {x, y, z};
  for (int axis = 0; axis < 3; axis++) {
    if (value[axis] < sink.low[axis]) sink.low[axis] = value[axis];
    if (value[axis] > sink.high[axis]) sink.high[axis] = value[axis];
  }
  double seen[2];
  project(kTrimetric, x, y, z, &seen[0], &seen[1]);
  for (int axis = 0; axis < 2; axis++) {
    if (seen[axis] < sink.trimetric_low[axis]) sink.trimetric_low[axis] = seen[axis];
    if (seen[axis] > sink.trimetric_high[axis]) sink.trimetric_high[axis] = seen[axis];
  }
  if (sink.last_node.wire == record.wire) {
    double dx = x - sink.last_node.x;
    double dy = y - sink.last_node.y;
    double dz = z - sink.last_node.z;
    sink.total_length += std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  sink.last_node = record;
}

// --- Drawing ---

// Text for the output, built with snprintf in a fixed buffer.
static void out_format(OutStream& out, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void out_format(OutStream& out, const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  if (length > 0) {
    out_write(out, text, static_cast<size_t>(length) < sizeof text ? length : sizeof text - 1);
  }
}

// The per-point texts are built in the output's block itself, with the
// program's fixed-point text: built elsewhere and copied in, the copy
// waited on the bytes just stored.
constexpr size_t kPointRoom = 2 * kFixedTextMax + 128;

static char* out_room(OutStream& out) {
  if (out.used + kPointRoom > kOutBlock) out_flush(out);
  return out.block + out.used;
}

static size_t put_bytes(char* at, const char* text, size_t length) {
  memcpy(at, text, length);
  return length;
}

// A picture point as "X,Y" with two decimals, at text.
static size_t put_point(char* text, double x, double y) {
  size_t length = fixed_text(x, 2, text);
  text[length++] = ',';
  return length + fixed_text(y, 2, text + length);
}

// A polyline's next point.
static void out_point(OutStream& out, double x, double y) {
  char* text = out_room(out);
  text[0] = ' ';
  out.used += 1 + put_point(text + 1, x, y);
}

// A polyline in a colour, from its first point.
static void out_polyline_start(OutStream& out, const char* colour, double x, double y) {
  static constexpr char kHead[] = "<polyline stroke=\"";
  char* text = out_room(out);
  size_t length = put_bytes(text, kHead, sizeof kHead - 1);
  length += put_bytes(text + length, colour, 7);
  length += put_bytes(text + length, "\" points=\"", 10);
  out.used += length + put_point(text + length, x, y);
}

// A radius's text, for the dots of a view.
struct DotRadius {
  char text[kFixedTextMax];
  size_t length;
};

static DotRadius dot_radius(double radius) {
  DotRadius r;
  r.length = fixed_text(radius, 2, r.text);
  return r;
}

// A dot at a picture point in a wire's colour.
static void out_dot(OutStream& out, double x, double y, const DotRadius& radius,
                    const char* colour) {
  static constexpr char kHead[] = "<circle cx=\"";
  char* text = out_room(out);
  size_t length = put_bytes(text, kHead, sizeof kHead - 1);
  length += fixed_text(x, 2, text + length);
  length += put_bytes(text + length, "\" cy=\"", 6);
  length += fixed_text(y, 2, text + length);
  length += put_bytes(text + length, "\" r=\"", 5);
  length += put_bytes(text + length, radius.text, radius.length);
  length += put_bytes(text + length, "\" fill=\"", 8);
  length += put_bytes(text + length, colour, 7);
  length += put_bytes(text + length, "\"/>\n", 4);
  out.used += length;
}

constexpr double kWidth = 1200;
constexpr double kHeight = 980;
constexpr double kTitleHeight = 96;
constexpr double kGap = 16;
constexpr double kPanelWidth = (kWidth - 3 * kGap) / 2;
constexpr double kPanelHeight = (kHeight - kTitleHeight - 2 * kGap) / 2;
// Room inside a panel for its name above and its axes and scale below.
constexpr double kPlotTop = 58;
// The trimetric view's axes point down to the left as well as up: its
// plot starts lower, clear of them.
constexpr double kTrimetricPlotTop = 72;

static double plot_top_of(View view) { return view == kTrimetric ? kTrimetricPlotTop : kPlotTop; }
constexpr double kPlotBottom = 44;
constexpr double kPlotSide = 28;

// Colours that stay apart from each other and from white, by wire number.
static constexpr char kPalette[][8] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                       "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f"};
constexpr uint64_t kColours = sizeof kPalette / sizeof kPalette[0];

static const char* wire_colour(uint64_t wire) { return kPalette[(wire - 1) % kColours]; }

static void panel_corner(View view, double* left, double* top) {
  int column = view == kTop || view == kFront ? 0 : 1;
  int row = view == kTop || view == kTrimetric ? 0 : 1;
  *left = kGap + column * (kPanelWidth + kGap);
  *top = kTitleHeight + row * (kPanelHeight + kGap);
}

// The extent of the nodes in a view: in an orthographic one, that of the
// bounding box's corners.
static void view_extent(const SvgSink& s, View view, double* right_low, double* right_high, double* up_low,
                        double* up_high) {
  if (view == kTrimetric) {
    *right_low = s.trimetric_low[0];
    *right_high = s.trimetric_high[0];
    *up_low = s.trimetric_low[1];
    *up_high = s.trimetric_high[1];
    return;
  }
  *right_low = *up_low = __builtin_inf();
  *right_high = *up_high = -__builtin_inf();
  for (int corner = 0; corner < 8; corner++) {
    double right, up;
    project(view, corner & 1 ? s.high[0] : s.low[0], corner & 2 ? s.high[1] : s.low[1],
            corner & 4 ? s.high[2] : s.low[2], &right, &up);
    if (right < *right_low) *right_low = right;
    if (right > *right_high) *right_high = right;
    if (up < *up_low) *up_low = up;
    if (up > *up_high) *up_high = up;
  }
}

static void place_views(SvgSink& s) {
  constexpr double kPlotWidth = kPanelWidth - 2 * kPlotSide;
  // The three orthographic views share one scale, so that lengths compare
  // across them; the trimetric view has its own.
  double shared = __builtin_inf();
  double own[kViews];
  for (int v = 0; v < kViews; v++) {
    double right_low, right_high, up_low, up_high;
    view_extent(s, static_cast<View>(v), &right_low, &right_high, &up_low, &up_high);
    double fit = __builtin_inf();
    if (right_high > right_low) fit = std::fmin(fit, kPlotWidth / (right_high - right_low));
    double plot_height = kPanelHeight - plot_top_of(static_cast<View>(v)) - kPlotBottom;
    if (up_high > up_low) fit = std::fmin(fit, plot_height / (up_high - up_low));
    own[v] = fit;
    if (v != kTrimetric) shared = std::fmin(shared, fit);
    Placement& place = s.placements[v];
    panel_corner(static_cast<View>(v), &place.left, &place.top);
    place.centre_right = (right_low + right_high) / 2;
    place.centre_up = (up_low + up_high) / 2;
  }
  for (int v = 0; v < kViews; v++) {
    double scale = v == kTrimetric ? own[v] : shared;
    // A mesh of one point, or all nodes in one place: any scale will do.
    s.placements[v].scale = std::isfinite(scale) && scale > 0 ? scale : 1;
  }
}

// A model point's place in the picture.
static void picture_point(const SvgSink& s, View view, const NodeRecord& node, double* px,
                          double* py) {
  const Placement& place = s.placements[view];
  double right, up;
  project(view, node.x, node.y, node.z, &right, &up);
  *px = place.left + kPanelWidth / 2 + (right - place.centre_right) * place.scale;
  *py = place.top + plot_top_of(view) + (kPanelHeight - plot_top_of(view) - kPlotBottom) / 2 -
        (up - place.centre_up) * place.scale;
}

// Calls draw for every node record, in order.
template <typename Draw>
static void each_node(Spool* spool, Draw draw) {
  spool_rewind(spool);
  for (;;) {
    size_t got = spool_read(spool, spool->block, kSpoolBlock);
    for (size_t at = 0; at + sizeof(NodeRecord) <= got; at += sizeof(NodeRecord)) {
      NodeRecord node;
      memcpy(&node, spool->block + at, sizeof node);
      draw(node);
    }
    if (got < kSpoolBlock) return;
  }
}

// Each wire as one polyline; points closer than a quarter of a picture unit
// to the last one kept add nothing visible and are left out, which keeps
// the picture's size in bounds for long wires.
static void draw_lines(SvgSink& s, View view) {
  OutStream& out = *s.out;
  uint64_t wire = 0;
  double last_x = 0, last_y = 0;
  bool pending = false;  // a point left out that may be the wire's last
  double pending_x = 0, pending_y = 0;
  each_node(&s.nodes, [&](const NodeRecord& node) {
    double px, py;
    picture_point(s, view, node, &px, &py);
    if (node.wire != wire) {
      if (wire != 0) {
        if (pending) out_point(out, pending_x, pending_y);
        out_write(out, "\"/>\n", 4);
      }
      wire = node.wire;
      out_polyline_start(out, wire_colour(wire), px, py);
      last_x = px;
      last_y = py;
      pending = false;
      return;
    }
    if (std::fabs(px - last_x) < 0.25 && std::fabs(py - last_y) < 0.25) {
      pending = true;
      pending_x = px;
      pending_y = py;
      return;
    }
    out_point(out, px, py);
    last_x = px;
    last_y = py;
    pending = false;
  });
  if (wire != 0) {
    if (pending) out_point(out, pending_x, pending_y);
    out_write(out, "\"/>\n", 4);
  }
}

// Dots at the nodes when their mean spacing in the view is wide enough to
// tell them apart; a wire of one node is a dot in any case.
static void draw_dots(SvgSink& s, View view, bool all, double radius) {
  OutStream& out = *s.out;
  uint64_t wire = 0;
  NodeRecord first = {0, 0, 0, 0};
  uint64_t count = 0;
  const DotRadius lone = {"3", 1};
  const DotRadius first_radius = dot_radius(radius * 1.25);
  const DotRadius other_radius = dot_radius(radius);
  auto flush = [&]() {
    if (wire == 0 || all || count != 1) return;
    double px, py;
    picture_point(s, view, first, &px, &py);
    out_dot(out, px, py, lone, wire_colour(wire));
  };
  each_node(&s.nodes, [&](const NodeRecord& node) {
    if (node.wire != wire) {
      flush();
      wire = node.wire;
      first = node;
      count = 0;
    }
    count++;
    if (!all) return;
    double px, py;
    picture_point(s, view, node, &px, &py);
    out_dot(out, px, py, count == 1 ? first_radius : other_radius, wire_colour(wire));
  });
  flush();
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most
// the given length.
static double round_length(double at_most) {
  double power = std::pow(10.0, std::floor(std::log10(at_most)));
  if (5 * power <= at_most) return 5 * power;
  if (2 * power <= at_most) return 2 * power;
  return power;
}

static void draw_arrow(OutStream& out, double x, double y, double dx, double dy, const char* label) {
  double length = std::sqrt(dx * dx + dy * dy);
  double ux = dx / length, uy = dy / length;
  double tip_x = x + dx, tip_y = y + dy;
  out_format(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>\n", x, y, tip_x, tip_y);
  out_format(out, "<path d=\"M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z\" fill=\"#333\"/>\n", tip_x, tip_y,
             tip_x - 7 * ux - 3.5 * uy, tip_y - 7 * uy + 3.5 * ux, tip_x - 7 * ux + 3.5 * uy,
             tip_y - 7 * uy - 3.5 * ux);
  out_format(out, "<text x=\"%.1f\" y=\"%.1f\" stroke=\"none\" fill=\"#333\" "
             "text-anchor=\"middle\" dominant-baseline=\"middle\">%s</text>\n",
             tip_x + 11 * ux, tip_y + 11 * uy, label);
}

static constexpr char kViewNames[kViews][40] = {"Top view (looking down z)",
                                               "Trimetric view (from +x, +y, +z)",
                                               "Front view (looking along +y)",
                                               "Side view (looking along -x)"};

static void draw_panel_frame(SvgSink& s, View view) {
  OutStream& out = *s.out;
  const Placement& place = s.placements[view];
  out_format(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" rx=\"6\" "
             "fill=\"#fbfbfd\" stroke=\"#c8c8d0\"/>\n",
             place.left, place.top, kPanelWidth, kPanelHeight);
  out_format(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"15\" font-weight=\"bold\" "
             "fill=\"#333\">%s</text>\n",
             place.left + 12, place.top + 24, kViewNames[view]);
}

// The grid lines at multiples k * step from low to high: how many, and the
// first k. None where the step is lost in the values' own precision (a wire
// far from the origin and very short): k + 1 would then equal k.
static int grid_lines(double low, double high, double step, double* first) {
  constexpr double kMostLines = 64;
  *first = std::ceil(low / step);
  double last = std::floor(high / step);
  if (!(last >= *first && last - *first < kMostLines) || *first + 1 == *first ||
      last + 1 == last) {
    return 0;
  }
  return static_cast<int>(last - *first) + 1;
}

// --- The grid's labels ---

// Estimated advance of a character in the sans-serif font, in ems: a little
// wide for most, so that a text estimated to fit does fit.
static double char_width(char c, bool bold) {
  double width;
  if (strchr("fijlrtI!'|.,:; /\\()[]{}`-", c) != nullptr) {
    width = 0.42;
  } else if (strchr("mwMW@%&", c) != nullptr) {
    width = 1.08;
  } else if ((c >= 'A' && c <= 'Z') || strchr("<>=+~#^*$", c) != nullptr) {
    width = 0.84;
  } else {
    width = 0.7;
  }
  return bold ? width * 1.06 : width;
}

static double text_width(const char* text, double font_size, bool bold) {
  double width = 0;
  for (const char* p = text; *p != '\0'; p++) width += char_width(*p, bold);
  return width * font_size;
}

// A grid step's power of ten: the step is 1, 2 or 5 times 10^power.
static int step_power(double step) {
  return static_cast<int>(std::floor(std::log10(step) + 1e-9));
}

// A grid value printed down to the step's power of ten, so that neighbours
// differ: plainly while that stays short, in exponent form for tiny steps
// and huge values.
static void tick_text(char* text, size_t room, double value, int power) {
  value += 0.0;  // no "-0"
  if (power >= -4 && std::fabs(value) < 1e15) {
    snprintf(text, room, "%.*f", power < 0 ? -power : 0, value);
  } else if (value == 0) {
    snprintf(text, room, "0");
  } else {
    int digits = static_cast<int>(std::floor(std::log10(std::fabs(value)))) - power;
    snprintf(text, room, "%.*e", digits > 0 ? digits : 0, value);
  }
}

// One axis's grid lines, at k * step for k from first, and how they are
// labelled: relative to a round offset when the plain labels would be long
// (coordinates far from the origin), every `every`-th line so that labels
// never touch.
struct GridAxis {
  double first;
  int lines;
  double offset_k;  // labels show (k - offset_k) * step
  double every;
  double widest;    // estimated width of a label
};

constexpr double kTickFont = 10;
constexpr size_t kTickRoom = 48;
constexpr int kLongestPlainTick = 7;

// Labels side by side need room for their width; labels stacked one above
// another (the vertical axis's) only for their height.
static void grid_axis(GridAxis& axis, double low, double high, double step, double room_per_line,
                      bool stacked) {
  axis.lines = grid_lines(low, high, step, &axis.first);
  axis.offset_k = 0;
  axis.widest = 0;
  axis.every = 1;
  if (axis.lines == 0) return;
  int power = step_power(step);
  char text[kTickRoom];
  double last = axis.first + axis.lines - 1;
  tick_text(text, sizeof text, axis.first * step, power);
  size_t longest = strlen(text);
  tick_text(text, sizeof text, last * step, power);
  if (strlen(text) > longest) longest = strlen(text);
  // An offset where it saves several digits: not for labels long only
  // because they are in exponent form.
  double offset_k = 10 * std::floor(axis.first / 10);
  size_t relative = 0;
  for (double k = axis.first; k <= last; k++) {
    tick_text(text, sizeof text, (k - offset_k) * step, power);
    if (strlen(text) > relative) relative = strlen(text);
  }
  if (longest > kLongestPlainTick && relative + 3 <= longest) axis.offset_k = offset_k;
  for (double k = axis.first; k <= last; k++) {
    tick_text(text, sizeof text, (k - axis.offset_k) * step, power);
    axis.widest = std::fmax(axis.widest, text_width(text, kTickFont, false));
  }
  double needed = stacked ? kTickFont + 4 : axis.widest + 8;
  static constexpr double kEvery[] = {1, 2, 5, 10, 20, 50};
  for (double every : kEvery) {
    axis.every = every;
    if (every * room_per_line >= needed) break;
  }
}

static bool grid_label_shown(const GridAxis& axis, double k) {
  return std::fmod(k - axis.offset_k, axis.every) == 0;
}

// The views' axes: which model axis runs right and which up.
static constexpr char kAxisNames[kViews][2][2] = {{"x", "y"}, {"", ""}, {"x", "z"}, {"y", "z"}};

// A light grid at round values of the two axes an orthographic view shows,
// labelled below the plot and inside its left edge (where no label is
// clipped); the line through zero is darker. Offsets of the labels are
// told once, under the plot.
static void draw_grid(SvgSink& s, View view) {
  OutStream& out = *s.out;
  const Placement& place = s.placements[view];
  constexpr double kPlotWidth = kPanelWidth - 2 * kPlotSide;
  constexpr double kPlotHeight = kPanelHeight - kPlotTop - kPlotBottom;
  double plot_left = place.left + kPlotSide;
  double plot_top = place.top + kPlotTop;
  double step = round_length(kPlotWidth / place.scale / 6);
  int power = step_power(step);
  double half_width = kPlotWidth / 2 / place.scale;
  double half_height = kPlotHeight / 2 / place.scale;
  GridAxis across, upward;
  grid_axis(across, place.centre_right - half_width, place.centre_right + half_width, step,
            step * place.scale, false);
  grid_axis(upward, place.centre_up - half_height, place.centre_up + half_height, step,
            step * place.scale, true);
  out_text(out, "<g font-size=\"10\" fill=\"#888\" stroke-width=\"1\">\n");
  char text[kTickRoom];
  for (int i = 0; i < across.lines; i++) {
    double k = across.first + i;
    double x = place.left + kPanelWidth / 2 + (k * step - place.centre_right) * place.scale;
    out_format(out, "<line x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" stroke=\"%s\"/>\n", x,
               plot_top, x, plot_top + kPlotHeight, k == 0 ? "#b8b8c4" : "#e6e6ec");
    if (!grid_label_shown(across, k)) continue;
    tick_text(text, sizeof text, (k - across.offset_k) * step, power);
    // Kept inside the panel, whatever the label's width.
    double half = text_width(text, kTickFont, false) / 2;
    double at = std::fmax(place.left + 4 + half, std::fmin(place.left + kPanelWidth - 4 - half, x));
    out_format(out, "<text x=\"%.2f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>\n", at,
               plot_top + kPlotHeight + 11, text);
  }
  for (int i = 0; i < upward.lines; i++) {
    double k = upward.first + i;
    double y = plot_top + kPlotHeight / 2 - (k * step - place.centre_up) * place.scale;
    out_format(out, "<line x1=\"%.1f\" y1=\"%.2f\" x2=\"%.1f\" y2=\"%.2f\" stroke=\"%s\"/>\n",
               plot_left, y, plot_left + kPlotWidth, y, k == 0 ? "#b8b8c4" : "#e6e6ec");
    if (!grid_label_shown(upward, k)) continue;
    tick_text(text, sizeof text, (k - upward.offset_k) * step, power);
    out_format(out, "<text x=\"%.1f\" y=\"%.2f\">%s</text>\n", plot_left + 3, y - 3, text);
  }
  // "tick labels: x - 100, y + 12345800": what the labels are of.
  char note[2 * kTickRoom + 64];
  size_t used = 0;
  const GridAxis* axes[2] = {&across, &upward};
  for (int a = 0; a < 2; a++) {
    if (axes[a]->offset_k == 0) continue;
    double offset = axes[a]->offset_k * step;
    tick_text(text, sizeof text, std::fabs(offset), power);
    used += static_cast<size_t>(snprintf(note + used, sizeof note - used, "%s%s %s %s",
                                         used == 0 ? "tick labels: " : ", ",
                                         kAxisNames[view][a], offset < 0 ? "+" : "\u2212", text));
  }
  if (used > 0) {
    out_format(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\">%s</text>\n", plot_left,
               plot_top + kPlotHeight + 27, note);
  }
  out_text(out, "</g>\n");
}

// The axes' directions in the upper right corner, the scale bar in the
// lower right.
static void draw_panel_guides(SvgSink& s, View view) {
  OutStream& out = *s.out;
  const Placement& place = s.placements[view];
  if (view != kTrimetric) draw_grid(s, view);
  double base_x = place.left + kPanelWidth - (view == kTrimetric ? 48 : 64);
  double base_y = place.top + (view == kTrimetric ? 44 : 50);
  out_text(out, "<g stroke=\"#333\" stroke-width=\"1.2\" font-size=\"13\" font-style=\"italic\">\n");
  const char* names[3] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; axis++) {
    double unit[3] = {0, 0, 0};
    unit[axis] = 1;
    double right, up;
    project(view, unit[0], unit[1], unit[2], &right, &up);
    if (std::fabs(right) < 1e-9 && std::fabs(up) < 1e-9) continue;  // points at the viewer
    double length = std::sqrt(right * right + up * up);
    draw_arrow(out, base_x, base_y, 24 * right / length, -24 * up / length, names[axis]);
  }
  out_text(out, "</g>\n");
  double bar = round_length(kPanelWidth / 4 / place.scale);
  double bar_width = bar * place.scale;
  double right_end = place.left + kPanelWidth - 20;
  double bar_y = place.top + kPanelHeight - 12;
  out_format(out, "<g stroke=\"#333\" stroke-width=\"1.5\"><line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" "
             "y2=\"%.1f\"/><line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/>"
             "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\"/></g>\n",
             right_end - bar_width, bar_y, right_end, bar_y, right_end - bar_width, bar_y - 5,
             right_end - bar_width, bar_y + 5, right_end, bar_y - 5, right_end, bar_y + 5);
  out_format(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"13\" fill=\"#333\" "
             "text-anchor=\"end\" dominant-baseline=\"middle\">%s%g</text>\n",
             right_end - bar_width - 8, bar_y, view == kTrimetric ? "in the view plane: " : "", bar);
}

// The title's name: printable ASCII, with XML's special characters as
// entities, so that "<stdin>" reads as itself.
static void xml_text(const char* plain, char* out, size_t room) {
  size_t used = 0;
  for (const char* p = plain; *p != '\0'; p++) {
    const char* entity = *p == '&' ? "&amp;" : *p == '<' ? "&lt;" : *p == '>' ? "&gt;" : nullptr;
    size_t length = entity != nullptr ? strlen(entity) : 1;
    if (used + length >= room) break;
    memcpy(out + used, entity != nullptr ? entity : p, length);
    used += length;
  }
  out[used] = '\0';
}

// The significant digits that tell an axis's low and high bounds apart: six,
// or more for a small extent far from the origin (surveyed coordinates).
// The bounds are single-precision values, so a dozen always suffice.
static int bound_digits(double low, double high) {
  double magnitude = std::fmax(std::fabs(low), std::fabs(high));
  double extent = high - low;
  if (!(extent > 0) || !(magnitude > 0)) return 6;
  int digits = static_cast<int>(std::ceil(std::log10(magnitude / extent))) + 2;
  return digits < 6 ? 6 : digits > 12 ? 12 : digits;
}

// The title's name: printable ASCII, shortened in the middle to fit `room`
// (picture units at the title's size), so that the start of a path and the
// file's own name both stay.
constexpr double kTitleFont = 22;
constexpr size_t kTitleRoom = 160;

static size_t title_name(const char* name, double room, char* out, size_t out_room) {
  size_t length = strlen(name);
  auto width_at = [&](size_t i) {
    char c[2] = {name[i], '\0'};
    put_plain_input_name(c, c, 1, "");  // what the byte is written as
    return char_width(c[0], true) * kTitleFont;
  };
  double whole = 0;
  for (size_t i = 0; i < length && whole <= room; i++) whole += width_at(i);
  if (whole <= room && length < out_room) return put_plain_input_name(name, out, length, "");
  double used = 3 * char_width('.', true) * kTitleFont;
  size_t head = 0, tail = 0;
  while (head + tail < length && head + tail + 4 < out_room) {
    size_t next = head <= tail ? head : length - 1 - tail;
    double width = width_at(next);
    if (used + width > room) break;
    used += width;
    if (head <= tail) {
      head++;
    } else {
      tail++;
    }
  }
  // The head as a string of its own: the plain copy cuts a longer one.
  char head_text[kTitleRoom];
  memcpy(head_text, name, head);
  head_text[head] = '\0';
  size_t at = put_plain_input_name(head_text, out, head, "");
  memcpy(out + at, "...", 3);
  at += 3;
  return at + put_plain_input_name(name + length - tail, out + at, tail, "");
}

// The key to the colours, while there are few enough wires to list: two
// rows read left to right, wire 1 first.
constexpr uint64_t kMostKeyed = kMostStarts;
constexpr double kKeyColumn = 70;

static uint64_t key_columns(uint64_t wires) { return (wires + 1) / 2; }

static void draw_key(SvgSink& s, const MeshCounts& counts) {
  OutStream& out = *s.out;
  if (counts.wires >= 1 && counts.wires <= kMostKeyed) {
    uint64_t columns = key_columns(counts.wires);
    double x = kWidth - kGap - kKeyColumn * static_cast<double>(columns);
    for (uint64_t wire = 1; wire <= counts.wires; wire++) {
      double at_x = x + kKeyColumn * static_cast<double>((wire - 1) % columns);
      double at_y = (wire - 1) / columns == 0 ? 40 : 64;
      out_format(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"14\" height=\"14\" fill=\"%s\"/>"
                 "<text x=\"%.1f\" y=\"%.1f\" font-size=\"13\" fill=\"#333\">wire %llu</text>\n",
                 at_x, at_y - 11, wire_colour(wire), at_x + 18, at_y,
                 static_cast<unsigned long long>(wire));
    }
  } else if (counts.wires > kMostKeyed) {
    out_format(out, "<text x=\"%.1f\" y=\"60\" font-size=\"13\" fill=\"#555\" text-anchor=\"end\">"
               "wire colours repeat every %llu wires</text>\n",
               kWidth - kGap, static_cast<unsigned long long>(kColours));
  }
}

static void draw_title(SvgSink& s, const MeshCounts& counts) {
  OutStream& out = *s.out;
  // The name's room ends a gap before the key, whose rows share its height.
  double key_left = kWidth - kGap;
  if (counts.wires >= 1 && counts.wires <= kMostKeyed) {
    key_left -= kKeyColumn * static_cast<double>(key_columns(counts.wires));
  }
  char plain[kTitleRoom];
  size_t length = title_name(s.input_name, key_left - 2 * kGap, plain, sizeof plain);
  plain[length] = '\0';
  char name[6 * sizeof plain];
  xml_text(plain, name, sizeof name);
  // The name goes out whole, not through out_format's buffer, which would
  // cut it in the middle of an entity.
  out_format(out, "<text x=\"%.1f\" y=\"34\" font-size=\"22\" font-weight=\"bold\" fill=\"#222\">",
             kGap);
  out_text(out, name);
  out_text(out, "</text>\n");
  // The picture counts nodes from 1, as the export formats number them; a
  // reader holding the report beside it is told where its numbers start.
  char numbering[64] = "";
  if (s.first_node != 1) {
    snprintf(numbering, sizeof numbering, "; the report numbers nodes from %d", s.first_node);
  }
  out_format(out, "<text x=\"%.1f\" y=\"60\" font-size=\"15\" fill=\"#333\">%llu wire%s, %llu "
             "node%s, %llu segment%s%s</text>\n",
             kGap, static_cast<unsigned long long>(counts.wires), counts.wires == 1 ? "" : "s",
             static_cast<unsigned long long>(counts.nodes), counts.nodes == 1 ? "" : "s",
             static_cast<unsigned long long>(counts.segments), counts.segments == 1 ? "" : "s",
             numbering);
  if (counts.nodes > 0) {
    int d[3];
    for (int axis = 0; axis < 3; axis++) d[axis] = bound_digits(s.low[axis], s.high[axis]);
    out_format(out, "<text x=\"%.1f\" y=\"82\" font-size=\"13\" fill=\"#555\">x from %.*g to %.*g, "
               "y from %.*g to %.*g, z from %.*g to %.*g</text>\n",
               kGap, d[0], s.low[0], d[0], s.high[0], d[1], s.low[1], d[1], s.high[1], d[2],
               s.low[2], d[2], s.high[2]);
  }
  draw_key(s, counts);
}

// --- Marks ---

// The marks' symbols, drawn alike in the views and the key: black, and
// each of its own shape, so that they read on every wire's colour. A free
// end is an open square and a near miss a dashed ring with a line across
// the gap, so that neither looks like the joint that a polyline's corner
// is.
constexpr int kSymbolStart = kMarkKinds;  // a wire's first node

static void draw_symbol(OutStream& out, int symbol, double x, double y) {
  switch (symbol) {
    case kSymbolStart:
      out_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"6\" fill=\"none\" stroke=\"#000\" "
                 "stroke-width=\"1.5\"/>\n", x, y);
      return;
    case kMarkFreeEnd:
      out_format(out, "<rect x=\"%.2f\" y=\"%.2f\" width=\"9\" height=\"9\" fill=\"none\" "
                 "stroke=\"#000\" stroke-width=\"1.5\"/>\n", x - 4.5, y - 4.5);
      return;
    case kMarkNearMiss:
      out_format(out, "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"10\" fill=\"none\" stroke=\"#000\" "
                 "stroke-width=\"1.5\" stroke-dasharray=\"3,2\"/>\n", x, y);
      return;
    case kMarkCrossing:
      out_format(out, "<path d=\"M%.2f,%.2f L%.2f,%.2f M%.2f,%.2f L%.2f,%.2f\" stroke=\"#000\" "
                 "stroke-width=\"2\"/>\n", x - 6, y - 6, x + 6, y + 6, x - 6, y + 6, x + 6, y - 6);
      return;
    case kMarkOverlap:
      out_format(out, "<path d=\"M%.2f,%.2f L%.2f,%.2f L%.2f,%.2f L%.2f,%.2f Z\" fill=\"none\" "
                 "stroke=\"#000\" stroke-width=\"1.5\"/>\n", x, y - 8, x + 8, y, x, y + 8, x - 8, y);
      return;
    case kMarkFeed:
      out_format(out, "<path d=\"M%.2f,%.2f L%.2f,%.2f L%.2f,%.2f Z\" fill=\"#ffd400\" "
                 "stroke=\"#000\" stroke-width=\"1.2\"/>\n", x, y - 8, x + 7, y + 5, x - 7, y + 5);
      return;
  }
}

static void view_point(const SvgSink& s, View view, const double* at, double* px, double* py) {
  NodeRecord node = {at[0], at[1], at[2], 0};
  picture_point(s, view, node, px, py);
}

// The rings at the first nodes, then the check's marks, over the wires.
static void draw_marks(SvgSink& s, View view) {
  OutStream& out = *s.out;
  out_text(out, "<g class=\"marks\">\n");
  double px, py;
  for (int i = 0; i < s.start_count; i++) {
    view_point(s, view, s.starts[i], &px, &py);
    draw_symbol(out, kSymbolStart, px, py);
  }
  const FindingMarks* marks = s.marks;
  for (int kind = 0; marks != nullptr && kind < kMarkKinds; kind++) {
    for (int i = 0; i < marks->kept[kind]; i++) {
      const SvgMark& mark = marks->marks[kind][i];
      view_point(s, view, mark.at, &px, &py);
      if (kind == kMarkNearMiss) {
        // The gap itself, and the ring about its middle.
        double ox, oy;
        view_point(s, view, mark.other, &ox, &oy);
        out_format(out, "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#000\" "
                   "stroke-width=\"1\"/>\n", px, py, ox, oy);
        px = (px + ox) / 2;
        py = (py + oy) / 2;
      }
      draw_symbol(out, kind, px, py);
    }
  }
  out_text(out, "</g>\n");
}

// The key to the marks, in a strip under the views: the rings always; a
// model check's kinds each with how many it found, and how many of them
// are not marked past each kind's cap.
constexpr double kKeyStrip = 28;
constexpr double kKeyFont = 13;

static const char* const kMarkNames[kMarkKinds][2] = {{"free end", "free ends"},
                                                    {"near miss", "near misses"},
                                                    {"crossing", "crossings"},
                                                    {"overlap", "overlaps"},
                                                    {"feed point", "feed points"}};

// The key's entries: a symbol and its words each, the rings first, then
// each kind the model check measured (or a note that it could not), in
// rows that keep within the picture's width.
constexpr int kMostKeyEntries = 1 + kMarkKinds + 1;
constexpr int kNoSymbol = -1;

struct KeyEntry {
  int symbol;  // kNoSymbol: words alone
  char label[160];
  double x;  // where it starts in its row
  int row;
};

struct MarkKey {
  KeyEntry entries[kMostKeyEntries];
  int count;
  int rows;
};

static double entry_width(const KeyEntry& e) {
  return (e.symbol == kNoSymbol ? 0 : 24) + text_width(e.label, kKeyFont, false) + 22;
}

static void lay_out_key(MarkKey& key, const SvgSink& s, const MeshCounts& counts) {
  key.count = 0;
  KeyEntry* e = &key.entries[key.count++];
  e->symbol = kSymbolStart;
  unsigned long long wires = counts.wires;
  if (wires <= static_cast<unsigned long long>(kMostStarts)) {
    snprintf(e->label, sizeof e->label, "%s",
             wires == 1 ? "the wire's first node" : "each wire's first node");
  } else {
    snprintf(e->label, sizeof e->label, "the first node of wires 1 to %d (%llu more wires)",
             kMostStarts, wires - kMostStarts);
  }
  const FindingMarks* marks = s.marks;
  if (marks != nullptr && marks->checked && !marks->measured) {
    e = &key.entries[key.count++];
    e->symbol = kNoSymbol;
    snprintf(e->label, sizeof e->label, "%s", "model check: geometry not checked");
  }
  for (int kind = 0; marks != nullptr && marks->measured && kind < kMarkKinds; kind++) {
    unsigned long long found = marks->found[kind];
    if (kind == kMarkFeed && found == 0) continue;
    unsigned long long unmarked = found - static_cast<unsigned long long>(marks->kept[kind]);
    e = &key.entries[key.count++];
    e->symbol = kind;
    int used = snprintf(e->label, sizeof e->label, "%llu %s", found,
                        kMarkNames[kind][found == 1 ? 0 : 1]);
    if (unmarked > 0) {
      snprintf(e->label + used, sizeof e->label - static_cast<size_t>(used),
               " (%llu more not marked)", unmarked);
    }
  }
  // An entry that would pass the right edge starts the next row.
  double x = kGap;
  key.rows = 1;
  for (int i = 0; i < key.count; i++) {
    double width = entry_width(key.entries[i]);
    if (i > 0 && x + width > kWidth - kGap) {
      key.rows++;
      x = kGap;
    }
    key.entries[i].x = x;
    key.entries[i].row = key.rows - 1;
    x += width;
  }
}

static void draw_mark_key(SvgSink& s, const MarkKey& key) {
  OutStream& out = *s.out;
  out_text(out, "<g class=\"key\">\n");
  for (int i = 0; i < key.count; i++) {
    const KeyEntry& e = key.entries[i];
    double middle = kHeight + kKeyStrip * e.row + kKeyStrip / 2 - 2;
    double text_x = e.x;
    if (e.symbol != kNoSymbol) {
      draw_symbol(out, e.symbol, e.x + 9, middle);
      text_x += 24;
    }
    out_format(out, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"13\" fill=\"#333\" "
               "dominant-baseline=\"middle\">%s</text>\n", text_x, middle, e.label);
  }
  out_text(out, "</g>\n");
}

// Dots are drawn when there are not too many and they lie at least this
// far apart on average (picture units).
constexpr uint64_t kMostDots = 4000;
constexpr double kDotSpacing = 6;

void sink_finish(SvgSink& s, const MeshCounts& counts) {
  // The records' last block goes to their file before any output, so that
  // a temporary file that fails there (full disk, the cap) still leaves
  // standard output empty.
  spool_rewind(&s.nodes);
  OutStream& out = *s.out;
  if (counts.nodes > 0) place_views(s);
  // The key's strips below the views, where there are views.
  MarkKey key;
  if (counts.nodes > 0) lay_out_key(key, s, counts);
  double height = counts.nodes > 0 ? kHeight + kKeyStrip * key.rows : kHeight;
  out_format(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
             "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n",
             kWidth, height, kWidth, height);
  out_text(out, "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n");
  draw_title(s, counts);
  double mean = counts.segments > 0 ? s.total_length / static_cast<double>(counts.segments) : 0;
  for (int v = 0; v < kViews; v++) {
    View view = static_cast<View>(v);
    if (counts.nodes == 0) break;
    panel_corner(view, &s.placements[v].left, &s.placements[v].top);
    draw_panel_frame(s, view);
    draw_panel_guides(s, view);
    out_text(out, "<g fill=\"none\" stroke-width=\"1.6\" stroke-linejoin=\"round\" "
             "stroke-linecap=\"round\">\n");
    draw_lines(s, view);
    out_text(out, "</g>\n");
    double spacing = mean * s.placements[v].scale;
    bool all = counts.nodes <= kMostDots && spacing >= kDotSpacing;
    double radius = std::fmin(3, spacing / 4);
    if (all || s.lone_wires > 0) draw_dots(s, view, all, radius);
    draw_marks(s, view);
  }
  if (counts.nodes > 0) draw_mark_key(s, key);
  if (counts.nodes == 0) {
    out_format(out, "<text x=\"%.0f\" y=\"%.0f\" font-size=\"18\" fill=\"#555\" "
               "text-anchor=\"middle\">no nodes</text>\n",
               kWidth / 2, kHeight / 2);
  }
  out_text(out, "</svg>\n");
}

void sink_close(SvgSink& s) { spool_close(&s.nodes); }
