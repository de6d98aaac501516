#pragma once
// A PDF file of printed pages, written directly in a monospaced font that
// fontconfig finds (embedded whole, read with FreeType). Text is placed cell by cell at the pitch it is given,
// each glyph stretched or narrowed to its cell at the height it is given.
#include <memory>
#include <string>

namespace tvx::host {

struct PdfText {
  double X = 0;         // points from the left edge
  double Baseline = 0;  // points from the top edge
  double Advance = 0;   // width of one character cell
  double Height = 9;    // the glyph's em height: only its width follows the cell
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  std::string Utf8;
  size_t Cells = 0;  // characters in Utf8
};

class PdfDocument {
 public:
  // nullptr, with the reason in error, when the file cannot be written.
  // A new file under the path, never written through a link that had the
  // name.
  static std::unique_ptr<PdfDocument> Create(const std::string& path, std::string& error);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // turned: the page is drawn upside down (turned 180 degrees).
  void BeginPage(double widthPoints, double heightPoints, bool turned = false);
  void Text(const PdfText& text);
  // Whether the font draws the character, given as its UTF-8 bytes (rather
  // than a box for a missing glyph).
  bool HasGlyph(const std::string& character);
  void EndPage();
  // Writes the rest of the file; "" when it was written, else the reason.
  std::string Finish();

 private:
  struct Impl;
  explicit PdfDocument(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A font collection's face (a .ttc file's) as a font file of its own, as a
// PDF embeds it: its table directory and the tables it names, each on a
// four-byte boundary. Any other font file is returned as it is; "" when the
// collection is damaged or has no such face.
std::string FaceOfCollection(const std::string& data, int index);

// The family fontconfig gives for a monospaced font ("DejaVu Sans Mono").
std::string MonospacedFamily();

}  // namespace tvx::host
