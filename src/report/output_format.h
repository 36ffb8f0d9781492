#ifndef WIREMESH_REPORT_OUTPUT_FORMAT_H_
#define WIREMESH_REPORT_OUTPUT_FORMAT_H_

// What a run writes: the report, or the same mesh for another program.
enum OutputFormat {
  kFormatReport,  // the two-section report, the default
  kFormatVtk,     // legacy VTK, ASCII unstructured grid
  kFormatMsh,     // Gmsh MSH 4.1, ASCII
  kFormatNec,     // NEC-2 geometry cards
  kFormatSvg,     // a picture: three orthographic views and an isometric one
};

#endif  // WIREMESH_REPORT_OUTPUT_FORMAT_H_
