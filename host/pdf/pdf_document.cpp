/*
 * Writes a PDF of monospaced text straight to a file. Create opens it, BeginPage, Text and EndPage
 * gather and write one page at a time, and Finish adds the fonts, page tree and cross-reference
 * table and closes it. The Impl ties these together: it counts the bytes written to know where
 * each object starts, and each Face notes the glyphs that the pages used, which is why fonts come
 * after the last page. Text belongs between BeginPage and EndPage, and nothing may be written
 * after Finish.
 */
#include "host/pdf/pdf_document.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace tvx::host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// fontconfig's configuration lives for the rest of the process once made,
// partly where the leak checker cannot see it (its cache files are mapped
// memory). Under the checker it is released at exit.
void ReleaseFontCachesAtExit() {
  // A static is initialised once, so the exit handler is registered a single time however often
  // this is called.
  static const bool registered = [] {
    std::atexit([] { FcFini(); });
    return true;
  }();
  (void)registered;
}
#else
void ReleaseFontCachesAtExit() {}
#endif

constexpr int kFaces = 4;  // regular, bold, italic, bold italic

void Append(std::string& out, double value) {
  char buf[32];
  // Rounding first lets the test below turn a tiny negative such as -0.0004 into plain 0 instead
  // of "-0".
  const double rounded = std::round(value * 1000) / 1000;
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded == 0 ? 0.0 : rounded, std::chars_format::fixed, 3);
  // A number too long for the buffer adds nothing to the output.
  if (ec != std::errc()) end = buf;
  // Trailing zeros say nothing.
  while (end > buf && end[-1] == '0') --end;
  // 12.5 is printed as "12.500" and cut to "12.5"; 12 becomes "12." and loses its point here. The
  // zeros of 100 are kept because the loop above stops at the point.
  if (end > buf && end[-1] == '.') --end;
  out.append(buf, end);
}

void Append(std::string& out, long long value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, ec == std::errc() ? end : buf);
}

// The next character of valid UTF-8 text (what the page sink hands over).
char32_t NextCharacter(const std::string& s, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  // The lead byte tells how many bytes follow, and the mask keeps its value bits. For E2 82 AC,
  // more is 2, the lead gives 2, and the two steps make 0x82 and then 0x20AC.
  const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  char32_t c = lead & (0x3F >> more);
  for (int k = 0; k < more && i < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return c;
}

// A face of the monospaced family: its file, for embedding, and what the
// page needs of it: glyph numbers, advances, the PostScript name.
struct Face {
  std::string file;
  FT_Face ft = nullptr;
  bool loaded = false;
  bool slanted = false;  // asked for italic, the family has none: slant the upright glyphs
  double unitAdvance = 0.6;
  std::vector<int> bmp;                 // glyph of each character below 65536, looked up once (-1: not yet)
  std::map<char32_t, unsigned> astral;  // and of the others
  std::vector<char32_t> used;           // by glyph: the character it stands for (0: unused)
  int object = 0;                       // its Type0 font, once used
  int index = 0;                        // of the face in its file (a collection holds several)
};

// Bit 0 of face asks for bold and bit 1 for italic, so 3 is bold italic. Fontconfig returns its
// nearest match, which may lack what was asked for; the result is empty when there is no match.
std::string FontFile(const std::string& family, int face, bool& slanted, int& index) {
  std::string file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_WEIGHT, (face & 1) != 0 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (face & 2) != 0 ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    // The name belongs to the match, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name != nullptr)
      file = reinterpret_cast<const char*>(name);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    slanted = (face & 2) != 0 && slant == FC_SLANT_ROMAN;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

// Asks fontconfig which real family stands behind "monospace". The generic name itself is the
// answer whenever a step fails, so the caller always has a family to ask for.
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

// The file is written as it goes: each page's content and page object at
// its end, the fonts (whole font files, only the faces used) and the page
// tree at Finish. Text is set in composite fonts addressed by glyph number,
// with a ToUnicode map, so extractors read the characters back.
struct PdfDocument::Impl {
  std::FILE* file = nullptr;
  long long offset = 0;
  std::vector<long long> objects{0};  // offset of each object by number (0 unused)
  std::vector<int> pages;
  std::string family;
  FT_Library library = nullptr;
  Face faces[kFaces];
  std::string content;
  double width = 612, height = 792;
  // -1 means that the page has not selected a font yet.
  int currentFace = -1;
  bool pageOpen = false;
  bool turned = false;  // the page shows turned 180 degrees
  bool failed = false;
  struct Rule {
    double x0, x1, y, width;
  };
  std::vector<Rule> underlines;

  // The faces go before the library, because FT_Done_FreeType destroys the faces that still belong
  // to it.
  ~Impl() {
    for (Face& f : faces)
      if (f.ft != nullptr) FT_Done_Face(f.ft);
    if (library != nullptr) FT_Done_FreeType(library);
    if (file != nullptr) std::fclose(file);
  }
  // A short write sets failed for good, and Finish reports it; the calls in between need not
  // check. The offset advances by the full size either way.
  void Write(const std::string& s) {
    if (std::fwrite(s.data(), 1, s.size(), file) != s.size()) failed = true;
    offset += static_cast<long long>(s.size());
  }
  // Gives out a number before its object is written, so that objects can refer to later ones.
  // Entry 0 already exists, so the first call returns 1. A reserved number must be written before
  // Finish builds its table, or its offset stays 0.
  int Reserve() {
    objects.push_back(0);
    return static_cast<int>(objects.size()) - 1;
  }
  void Object(int number, const std::string& body) {
    objects[static_cast<size_t>(number)] = offset;
    Write(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
  }
  void Stream(int number, const std::string& dictionary, const std::string& data) {
    // The offset has to be taken before the write moves it, as the cross-reference table points at
    // the start of the object.
    objects[static_cast<size_t>(number)] = offset;
    // Length counts the data alone, without the line break put before endstream.
    Write(std::to_string(number) + " 0 obj\n<<" + dictionary + " /Length " + std::to_string(data.size()) +
          ">>\nstream\n");
    Write(data);
    Write("\nendstream\nendobj\n");
  }
  Face& Load(int face);
  unsigned Glyph(Face& f, char32_t c);
  void WriteFont(Face& f);
};

Face& PdfDocument::Impl::Load(int index) {
  Face& f = faces[index];
  if (f.loaded) return f;
  // Set before the attempt, so a face that cannot be opened is not tried again. It then has a null
  // ft, glyph 0 for every character and the preset advance of 0.6.
  f.loaded = true;
  f.file = FontFile(family, index, f.slanted, f.index);
  if (library != nullptr && !f.file.empty() && FT_New_Face(library, f.file.c_str(), f.index, &f.ft) != 0)
    f.ft = nullptr;
  if (f.ft != nullptr && f.ft->units_per_EM > 0) {
    // The cell width is taken from the letter M in font units: an advance of 1229 at 2048 units
    // per em gives about 0.6.
    const FT_UInt m = FT_Get_Char_Index(f.ft, 'M');
    if (m != 0 && FT_Load_Glyph(f.ft, m, FT_LOAD_NO_SCALE) == 0)
      f.unitAdvance = static_cast<double>(f.ft->glyph->advance.x) / f.ft->units_per_EM;
  }
  return f;
}

// Looks up the glyph of a character once, remembers it, and records in used that the glyph was
// needed. WriteFont builds the widths and the ToUnicode map from that record, so characters set on
// a page must come through here.
unsigned PdfDocument::Impl::Glyph(Face& f, char32_t c) {
  unsigned glyph = 0;
  if (c < 0x10000) {
    if (f.bmp.empty()) f.bmp.assign(0x10000, -1);
    int& known = f.bmp[c];
    if (known < 0) known = f.ft != nullptr ? static_cast<int>(FT_Get_Char_Index(f.ft, c)) : 0;
    glyph = static_cast<unsigned>(known);
  } else {
    auto [it, added] = f.astral.try_emplace(c, 0);
    if (added && f.ft != nullptr) it->second = FT_Get_Char_Index(f.ft, c);
    glyph = it->second;
  }
  if (glyph != 0) {
    if (glyph >= f.used.size()) f.used.resize(glyph + 1, 0);
    // When two characters share a glyph, the first one keeps it, and text extraction gives that
    // one for both.
    if (f.used[glyph] == 0) f.used[glyph] = c;
  }
  return glyph;
}

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a big-endian number. Bytes past the end count as 0, so a short file is not read out of
// bounds here.
uint32_t Big(const std::string& s, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | (at + i < s.size() ? static_cast<unsigned char>(s[at + static_cast<size_t>(i)]) : 0u);
  return v;
}

void PutBig(std::string& s, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Makes a stand-alone font file of one face in a collection, since a PDF embeds single fonts. Data
// that is not a collection comes back unchanged. The table records are copied with new offsets,
// and the table bodies follow them in the same order.
std::string FaceOfCollection(const std::string& data, int index) {
  if (data.compare(0, 4, "ttcf") != 0) return data;
  if (index < 0 || static_cast<uint32_t>(index) >= Big(data, 8, 4)) return {};
  // The list of face offsets starts at byte 12 with four bytes each, so index 2 is read from byte
  // 20.
  const size_t at = Big(data, 12 + 4 * static_cast<size_t>(index), 4);
  const uint32_t tables = Big(data, at + 4, 2);
  std::string out = data.substr(at, 12);
  if (out.size() < 12) return {};
  // The bodies start after the 12-byte header and 16 bytes for each table: with 10 tables, at 172.
  size_t offset = 12 + 16 * static_cast<size_t>(tables);
  std::string bodies;
  for (uint32_t t = 0; t < tables; ++t) {
    const size_t record = at + 12 + 16 * static_cast<size_t>(t);
    const uint32_t from = Big(data, record + 8, 4), length = Big(data, record + 12, 4);
    // The sum is made in size_t so that two large 32-bit values do not wrap round and pass the
    // test.
    if (static_cast<size_t>(from) + length > data.size()) return {};
    out.append(data, record, 8);  // tag and checksum
    PutBig(out, static_cast<uint32_t>(offset + bodies.size()), 4);
    PutBig(out, length, 4);
    bodies.append(data, from, length);
    // Each body is filled up to a multiple of four: 10 bytes get 2 zeros, 12 get none. The record
    // keeps the unpadded length.
    bodies.append((4 - length % 4) % 4, '\0');
  }
  return out + bodies;
}

namespace {

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

std::string Utf16Hex(char32_t c) {
  if (c < 0x10000) return Hex4(c);
  // Characters above 0xFFFF become a surrogate pair: 0x1F600 leaves 0xF600, which gives D83D and
  // DE00.
  c -= 0x10000;
  return Hex4(0xD800 + (c >> 10)) + Hex4(0xDC00 + (c & 0x3FF));
}

std::string ToUnicode(const std::vector<char32_t>& byGlyph) {
  std::map<unsigned, char32_t> used;
  for (size_t g = 0; g < byGlyph.size(); ++g)
    if (byGlyph[g] != 0) used.emplace(static_cast<unsigned>(g), byGlyph[g]);
  std::string map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  auto it = used.begin();
  while (it != used.end()) {
    std::string block;
    int n = 0;
    // A bfchar block may hold at most 100 entries, so 250 glyphs make blocks of 100, 100 and 50.
    for (; it != used.end() && n < 100; ++it, ++n)
      block += "<" + Hex4(it->first) + "> <" + Utf16Hex(it->second) + ">\n";
    map += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
  }
  return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

// Writes the five objects of one font: the font file, its descriptor, the CID font, the ToUnicode
// map and the Type0 font that pages refer to. The last uses f.object, which Finish must have
// reserved before the call.
void PdfDocument::Impl::WriteFont(Face& f) {
  const double upem = f.ft != nullptr && f.ft->units_per_EM > 0 ? f.ft->units_per_EM : 1000;
  auto scaled = [&](double v) { return std::to_string(std::lround(v * 1000 / upem)); };
  const char* ps = f.ft != nullptr ? FT_Get_Postscript_Name(f.ft) : nullptr;
  std::string name = ps != nullptr ? ps : "Monospaced";
  // These characters would end or break a PDF name, so each becomes a hyphen.
  for (char& c : name)
    if (c == ' ' || c == '/' || c == '(' || c == ')') c = '-';
  const std::string data = FaceOfCollection(ReadWhole(f.file), f.index);
  const bool openType = data.compare(0, 4, "OTTO") == 0;
  const int fontFile = Reserve(), descriptor = Reserve(), cid = Reserve(), unicode = Reserve();
  Stream(fontFile, openType ? " /Subtype /OpenType" : " /Length1 " + std::to_string(data.size()), data);
  std::string bbox = "[0 -300 1000 1000]", ascent = "800", descent = "-200";
  if (f.ft != nullptr) {
    bbox = "[" + scaled(f.ft->bbox.xMin) + " " + scaled(f.ft->bbox.yMin) + " " + scaled(f.ft->bbox.xMax) + " " +
           scaled(f.ft->bbox.yMax) + "]";
    ascent = scaled(f.ft->ascender);
    descent = scaled(f.ft->descender);
  }
  Object(descriptor, "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + (f.slanted ? "97" : "33") +
                         " /FontBBox " + bbox + " /ItalicAngle 0 /Ascent " + ascent + " /Descent " + descent +
                         " /CapHeight " + ascent + " /StemV 80 /" + (openType ? "FontFile3 " : "FontFile2 ") +
                         std::to_string(fontFile) + " 0 R >>");
  // Every glyph is one cell wide; any of another width is listed.
  const long long cell = std::lround(f.unitAdvance * 1000);
  std::string widths;
  for (unsigned glyph = 0; glyph < f.used.size(); ++glyph) {
    // Just the glyphs that pages used are looked at. With a cell of 600, glyph 57 of width 1200
    // adds "57 [1200]"; a glyph that cannot be loaded falls back to the default width.
    if (f.used[glyph] == 0 || f.ft == nullptr || FT_Load_Glyph(f.ft, glyph, FT_LOAD_NO_SCALE) != 0) continue;
    const long long w = std::lround(static_cast<double>(f.ft->glyph->advance.x) * 1000 / upem);
    if (w != cell) widths += std::to_string(glyph) + " [" + std::to_string(w) + "] ";
  }
  // TrueType outlines are addressed through the identity map; a CFF font's
  // glyph numbers are its CIDs.
  Object(cid, std::string("<< /Type /Font /Subtype ") + (openType ? "/CIDFontType0" : "/CIDFontType2") +
                  " /BaseFont /" + name +
                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                  std::to_string(descriptor) + " 0 R /DW " + std::to_string(cell) + " /W [" + widths + "]" +
                  (openType ? "" : " /CIDToGIDMap /Identity") + " >>");
  Stream(unicode, "", ToUnicode(f.used));
  Object(f.object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
                       std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(unicode) + " 0 R >>");
}

std::unique_ptr<PdfDocument> PdfDocument::Create(const std::string& path, std::string& error) {
  auto impl = std::make_unique<Impl>();
  // A new file: whatever entry had the name (a symbolic link too) goes,
  // and O_EXCL refuses one planted meanwhile, so nothing is written
  // through a link.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  impl->file = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (fd >= 0 && impl->file == nullptr) close(fd);
  if (impl->file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::setvbuf(impl->file, nullptr, _IOFBF, 1 << 20);
  impl->family = MonospacedFamily();
  // Without FreeType the document is still made, but no face can be opened.
  if (FT_Init_FreeType(&impl->library) != 0) impl->library = nullptr;
  // These must be the first numbers reserved: EndPage and Finish write references to 1, 2 and 3 as
  // fixed text.
  for (int number = 1; number <= 3; ++number) impl->Reserve();  // catalog, page tree, resources
  impl->Write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
  return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(impl)));
}

PdfDocument::PdfDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PdfDocument::~PdfDocument() = default;

void PdfDocument::BeginPage(double widthPoints, double heightPoints, bool turned) {
  impl_->turned = turned;
  impl_->width = widthPoints;
  impl_->height = heightPoints;
  impl_->content = "BT\n";
  // A font selection does not carry over from one content stream to the next, so the first Text of
  // each page must select its font again.
  impl_->currentFace = -1;
  impl_->pageOpen = true;
}

void PdfDocument::Text(const PdfText& t) {
  Impl& d = *impl_;
  // The same numbering as in FontFile: bold adds 1, italic 2.
  const int index = (t.Bold ? 1 : 0) + (t.Italic ? 2 : 0);
  Face& f = d.Load(index);
  std::string& out = d.content;
  if (d.currentFace != index) {
    out += "/F";
    Append(out, static_cast<long long>(index));
    out += " 1 Tf\n";
    d.currentFace = index;
  }
  // As tall as asked and as wide as the cell: each glyph's advance is
  // exactly the cell's width.
  const double across = t.Advance / f.unitAdvance;
  // The font size is set to 1, so this matrix carries the whole scale. A cell of 6 points and a
  // unit advance of 0.6 give 10 across, and 0.6 times 10 is the cell again.
  Append(out, across);
  out += " 0 ";
  Append(out, f.slanted ? t.Height * 0.2 : 0.0);
  out += ' ';
  Append(out, t.Height);
  out += ' ';
  Append(out, t.X);
  out += ' ';
  // Baselines are measured from the top of the page, PDF counts from the bottom: 72 on a page 792
  // high becomes 720.
  Append(out, d.height - t.Baseline);
  out += " Tm <";
  static const char kHex[] = "0123456789ABCDEF";
  for (size_t i = 0; i < t.Utf8.size();) {
    const unsigned g = d.Glyph(f, NextCharacter(t.Utf8, i));
    const char four[4] = {kHex[(g >> 12) & 15], kHex[(g >> 8) & 15], kHex[(g >> 4) & 15], kHex[g & 15]};
    out.append(four, 4);
  }
  out += "> Tj\n";
  // Lines may not be drawn inside a text object, so they wait for EndPage. At X 72 with 5 cells of
  // 6 points the line runs to 102; at height 10 it lies 1.2 below the baseline and is 0.6 thick.
  if (t.Underline)
    d.underlines.push_back(
        {t.X, t.X + t.Advance * static_cast<double>(t.Cells), t.Baseline + t.Height * 0.12, t.Height * 0.06});
}

// Asks the regular face directly instead of through Glyph, so a mere question does not mark the
// glyph as used.
bool PdfDocument::HasGlyph(const std::string& character) {
  Face& f = impl_->Load(0);
  size_t i = 0;
  return f.ft != nullptr && FT_Get_Char_Index(f.ft, NextCharacter(character, i)) != 0;
}

void PdfDocument::EndPage() {
  Impl& d = *impl_;
  std::string& out = d.content;
  // Closes the text object that BeginPage opened; the underlines have to come after it.
  out += "ET\n";
  for (const Impl::Rule& r : d.underlines) {
    Append(out, r.width);
    out += " w ";
    Append(out, r.x0);
    out += ' ';
    Append(out, d.height - r.y);
    out += " m ";
    Append(out, r.x1);
    out += ' ';
    Append(out, d.height - r.y);
    out += " l S\n";
  }
  d.underlines.clear();
  const int content = d.Reserve(), page = d.Reserve();
  d.Stream(content, "", out);
  std::string box;
  Append(box, d.width);
  box += ' ';
  Append(box, d.height);
  d.Object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box + "] /Resources 3 0 R /Contents " +
                     std::to_string(content) + " 0 R" + (d.turned ? " /Rotate 180" : "") + " >>");
  d.pages.push_back(page);
  out.clear();
  d.pageOpen = false;
}

std::string PdfDocument::Finish() {
  Impl& d = *impl_;
  // A page still open is ended here, so its content is not lost.
  if (d.pageOpen) EndPage();
  std::string fonts;
  for (int index = 0; index < kFaces; ++index) {
    Face& f = d.faces[index];
    if (!f.loaded) continue;
    f.object = d.Reserve();
    d.WriteFont(f);
    fonts += " /F" + std::to_string(index) + " " + std::to_string(f.object) + " 0 R";
  }
  d.Object(3, "<< /Font <<" + fonts + " >> >>");
  std::string kids;
  for (int page : d.pages) kids += std::to_string(page) + " 0 R ";
  d.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(d.pages.size()) + " >>");
  d.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const int info = d.Reserve();
  d.Object(info, "<< /Creator (Tarvenix) /Producer (Tarvenix) >>");
  // Taken before the table is written, because startxref must give the place where the table
  // begins.
  const long long xref = d.offset;
  std::string table = "xref\n0 " + std::to_string(d.objects.size()) + "\n0000000000 65535 f \n";
  for (size_t n = 1; n < d.objects.size(); ++n) {
    char line[24];
    // Readers find an entry by its position, so each one is exactly 20 bytes, with the space
    // before the line break included.
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", d.objects[n]);
    table += line;
  }
  table += "trailer\n<< /Size " + std::to_string(d.objects.size()) + " /Root 1 0 R /Info " + std::to_string(info) +
           " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  d.Write(table);
  // fclose writes out what is still buffered, so a full disk may show up only here. The pointer is
  // cleared afterwards to keep the destructor from closing the file again.
  const bool closed = std::fclose(d.file) == 0;
  d.file = nullptr;
  return d.failed || !closed ? std::string(std::strerror(errno != 0 ? errno : EIO)) : std::string();
}

}  // namespace tvx::host
