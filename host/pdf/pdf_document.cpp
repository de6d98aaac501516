#include "host/pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

namespace tvx::host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// cairo's font faces and fontconfig's configuration live for the rest of
// the process once made, partly where the leak checker cannot see them
// (fontconfig's cache files are mapped memory). Under the checker they are
// released at exit, after every document is finished.
void ReleaseFontCachesAtExit() {
  static const bool registered = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)registered;
}
#else
void ReleaseFontCachesAtExit() {}
#endif

// Double width stretches the glyph across; any other pitch scales the font
// as a whole, so text extractors see ordinary character widths.
constexpr double kWideFactor = 2.0;

}  // namespace

std::string MonospacedFamily() {
  std::string family = "monospace";
  ReleaseFontCachesAtExit();
  if (!FcInit()) return family;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace:spacing=mono"));
  if (pattern == nullptr) return family;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
      family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

struct PdfDocument::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::string family;
  cairo_font_face_t* faces[2] = {nullptr, nullptr};  // regular, bold
  double unitAdvance[2] = {0, 0};                    // a glyph's advance at size 1
  // Fonts made once per weight, cell width and double width: a page has
  // runs of only a few kinds.
  std::map<std::tuple<bool, double, bool>, cairo_scaled_font_t*> fonts;
  bool pageOpen = false;

  ~Impl() {
    for (auto& [key, font] : fonts) cairo_scaled_font_destroy(font);
    for (cairo_font_face_t* face : faces)
      if (face != nullptr) cairo_font_face_destroy(face);
  }
  cairo_scaled_font_t* Font(bool bold, double advance, bool wide, double& size);
};

cairo_scaled_font_t* PdfDocument::Impl::Font(bool bold, double advance, bool wide, double& size) {
  const double across = advance / unitAdvance[bold ? 1 : 0];
  size = wide ? across / kWideFactor : across;
  auto& font = fonts[{bold, advance, wide}];
  if (font == nullptr) {
    // Scaled so every glyph's advance is exactly the cell's width.
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, across, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    font = cairo_scaled_font_create(faces[bold ? 1 : 0], &matrix, &identity, options);
    cairo_font_options_destroy(options);
  }
  return font;
}

std::unique_ptr<PdfDocument> PdfDocument::Create(const std::string& path, std::string& error) {
  // cairo reports a file it cannot write only at the end; find out now.
  if (FILE* probe = std::fopen(path.c_str(), "wb")) {
    std::fclose(probe);
  } else {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  ReleaseFontCachesAtExit();  // before cairo makes its first font face
  auto impl = std::make_unique<Impl>();
  impl->surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
  if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) {
    error = path + ": " + cairo_status_to_string(cairo_surface_status(impl->surface));
    cairo_surface_destroy(impl->surface);
    return nullptr;
  }
  cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "Tarvenix");
  impl->cr = cairo_create(impl->surface);
  cairo_set_source_rgb(impl->cr, 0, 0, 0);
  impl->family = MonospacedFamily();
  for (int bold = 0; bold < 2; ++bold) {
    impl->faces[bold] = cairo_toy_font_face_create(impl->family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                                                   bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_face(impl->cr, impl->faces[bold]);
    cairo_set_font_size(impl->cr, 1.0);
    cairo_text_extents_t extents;
    cairo_text_extents(impl->cr, "M", &extents);
    impl->unitAdvance[bold] = extents.x_advance > 0 ? extents.x_advance : 0.6;
  }
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() {
  if (impl_->cr != nullptr) cairo_destroy(impl_->cr);
  if (impl_->surface != nullptr) cairo_surface_destroy(impl_->surface);
}

void PdfDocument::BeginPage(double widthPoints, double heightPoints, bool turned) {
  cairo_pdf_surface_set_size(impl_->surface, widthPoints, heightPoints);
  cairo_identity_matrix(impl_->cr);
  if (turned) {
    cairo_translate(impl_->cr, widthPoints, heightPoints);
    cairo_rotate(impl_->cr, 3.14159265358979323846);
  }
  impl_->pageOpen = true;
}

void PdfDocument::Text(const PdfText& t) {
  cairo_t* cr = impl_->cr;
  double size = 0;
  cairo_set_scaled_font(cr, impl_->Font(t.Bold, t.Advance, t.Wide, size));
  cairo_move_to(cr, t.X, t.Baseline);
  cairo_show_text(cr, t.Utf8.c_str());
  if (t.Underline) {
    const double y = t.Baseline + size * 0.12;
    cairo_set_line_width(cr, size * 0.06);
    cairo_move_to(cr, t.X, y);
    cairo_line_to(cr, t.X + t.Advance * static_cast<double>(t.Cells), y);
    cairo_stroke(cr);
  }
}

void PdfDocument::EndPage() {
  cairo_show_page(impl_->cr);
  impl_->pageOpen = false;
}

std::string PdfDocument::Finish() {
  if (impl_->pageOpen) EndPage();
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_finish(impl_->surface);
  const cairo_status_t status = cairo_surface_status(impl_->surface);
  cairo_surface_destroy(impl_->surface);
  impl_->surface = nullptr;
  return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

}  // namespace tvx::host
