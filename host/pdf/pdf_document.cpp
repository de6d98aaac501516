#include "host/pdf/pdf_document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int fd = -1;
  int writeError = 0;  // errno of the first write that failed
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  std::string family;
  cairo_font_face_t* faces[4] = {nullptr, nullptr, nullptr, nullptr};  // regular, bold, italic, bold italic
  double unitAdvance[4] = {0, 0, 0, 0};                                // a glyph's advance at size 1
  // Fonts made once per face, cell width and height: a page has runs of
  // only a few kinds.
  std::map<std::tuple<int, double, double>, cairo_scaled_font_t*> fonts;
  bool pageOpen = false;

  ~Impl() {
    for (auto& [key, font] : fonts) cairo_scaled_font_destroy(font);
    for (cairo_font_face_t* face : faces)
      if (face != nullptr) cairo_font_face_destroy(face);
  }
  cairo_scaled_font_t* Font(int face, double advance, double height);
};

cairo_scaled_font_t* PdfDocument::Impl::Font(int face, double advance, double height) {
  auto& font = fonts[{face, advance, height}];
  if (font == nullptr) {
    // As tall as asked, and as wide as the cell: every glyph's advance is
    // exactly the cell's width.
    cairo_matrix_t matrix, identity;
    cairo_matrix_init_scale(&matrix, advance / unitAdvance[face], height);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    font = cairo_scaled_font_create(faces[face], &matrix, &identity, options);
    cairo_font_options_destroy(options);
  }
  return font;
}

namespace {

cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* impl = static_cast<PdfDocument::Impl*>(closure);
  while (length > 0 && impl->writeError == 0) {
    const ssize_t n = write(impl->fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      impl->writeError = n < 0 ? errno : ENOSPC;
      break;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
  return impl->writeError == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::unique_ptr<PdfDocument> PdfDocument::Create(const std::string& path, std::string& error) {
  // A new file: whatever entry had the name (a symbolic link too) goes,
  // and O_EXCL refuses one planted meanwhile, so nothing is written
  // through a link. Opened now, a file that cannot be made is told at once.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  auto impl = std::make_unique<Impl>();
  impl->fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (impl->fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  ReleaseFontCachesAtExit();  // before cairo makes its first font face
  impl->surface = cairo_pdf_surface_create_for_stream(WriteToFile, impl.get(), 612, 792);
  if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) {
    error = path + ": " + cairo_status_to_string(cairo_surface_status(impl->surface));
    cairo_surface_destroy(impl->surface);
    return nullptr;
  }
  cairo_pdf_surface_set_metadata(impl->surface, CAIRO_PDF_METADATA_CREATOR, "Tarvenix");
  impl->cr = cairo_create(impl->surface);
  cairo_set_source_rgb(impl->cr, 0, 0, 0);
  impl->family = MonospacedFamily();
  for (int face = 0; face < 4; ++face) {
    impl->faces[face] = cairo_toy_font_face_create(impl->family.c_str(),
                                                   (face & 2) != 0 ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                                                   (face & 1) != 0 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_face(impl->cr, impl->faces[face]);
    cairo_set_font_size(impl->cr, 1.0);
    cairo_text_extents_t extents;
    cairo_text_extents(impl->cr, "M", &extents);
    impl->unitAdvance[face] = extents.x_advance > 0 ? extents.x_advance : 0.6;
  }
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() {
  if (impl_->cr != nullptr) cairo_destroy(impl_->cr);
  if (impl_->surface != nullptr) cairo_surface_destroy(impl_->surface);
  if (impl_->fd >= 0) close(impl_->fd);
}

void PdfDocument::BeginPage(double widthPoints, double heightPoints) {
  cairo_pdf_surface_set_size(impl_->surface, widthPoints, heightPoints);
  impl_->pageOpen = true;
}

void PdfDocument::Text(const PdfText& t) {
  cairo_t* cr = impl_->cr;
  cairo_set_scaled_font(cr, impl_->Font((t.Bold ? 1 : 0) + (t.Italic ? 2 : 0), t.Advance, t.Height));
  cairo_move_to(cr, t.X, t.Baseline);
  cairo_show_text(cr, t.Utf8.c_str());
  if (t.Underline) {
    const double y = t.Baseline + t.Height * 0.12;
    cairo_set_line_width(cr, t.Height * 0.06);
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
  if (close(impl_->fd) != 0 && impl_->writeError == 0) impl_->writeError = errno;
  impl_->fd = -1;
  if (impl_->writeError != 0) return std::strerror(impl_->writeError);
  return status == CAIRO_STATUS_SUCCESS ? std::string() : cairo_status_to_string(status);
}

}  // namespace tvx::host
