/*
 * Checks a PDF with qpdf, builds printable sides from its pages as new PDF files in memory, and
 * writes or reads such files on disk. Open must succeed first: it settles inherited attributes and
 * annotations on the loaded pages, and MakeSide relies on that when AddPage copies them one by one
 * into a fresh document. The loaded document stays in Impl, since sides take their objects from
 * it. WritePdfFile and PdfPageTexts share no state with the class; the latter reads the file anew
 * through poppler.
 */
#include "host/pdfdoc/pdf_source.h"

#include <fcntl.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace tvx::host {
namespace {

// A file cut short loses its end, and the cross-reference table with it:
// qpdf would rebuild one from what is left and print fewer pages without a
// word, so a file without its end marker is refused.
bool EndsWhole(const std::string& hostPath) {
  // Opened at its end, so tellg gives the size: a 3000-byte file is searched from byte 1976, one
  // of 1024 bytes or less from 0.
  std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  constexpr std::streamoff kTail = 1024;
  const std::streamoff from = size > kTail ? size - kTail : 0;
  std::string tail(static_cast<size_t>(size - from), '\0');
  in.seekg(from);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return tail.find("%%EOF") != std::string::npos;
}

// The remainder of a negative turn is negative in C++, hence the second modulo: -90 becomes 270,
// and 450 becomes 90. A turn between quarters drops to the lower one, 100 to 90.
int NormalRotation(QPDFObjectHandle page) {
  QPDFObjectHandle rotate = page.getKey("/Rotate");
  if (!rotate.isInteger()) return 0;
  const long long turn = rotate.getIntValue() % 360;
  return static_cast<int>(((turn + 360) % 360) / 90 * 90);
}

PdfPageSize SizeOf(QPDFPageObjectHelper& page) {
  const QPDFObjectHandle::Rectangle box = page.getCropBox(true).getArrayAsRectangle();
  PdfPageSize size;
  size.Rotate = NormalRotation(page.getObjectHandle());
  // The corners of a box may come in either order, so fabs keeps the sides positive.
  size.Width = std::fabs(box.urx - box.llx);
  size.Height = std::fabs(box.ury - box.lly);
  if (size.Rotate == 90 || size.Rotate == 270) std::swap(size.Width, size.Height);
  return size;
}

QPDFObjectHandle MediaBox(double width, double height) {
  return QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height));
}

}  // namespace

struct PdfSource::Impl {
  QPDF pdf;
  std::vector<QPDFPageObjectHelper> pages;

  // The page drawn as a form on a page of the paper, shrunk to fit it and
  // centred, as a spooler fits a page of another size.
  QPDFPageObjectHelper Fitted(QPDF& out, QPDFPageObjectHelper& source, double width, double height) {
    // The form has the source page's own /Rotate worked into it, so the new page needs none. It
    // belongs to another QPDF and must be copied into out before the new page can refer to it.
    QPDFObjectHandle form = out.copyForeignObject(source.getFormXObjectForPage(true));
    QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", MediaBox(width, height));
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Fx0", form);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    QPDFPageObjectHelper helper(out.makeIndirectObject(page));
    // The last three arguments undo the target page's transformations, allow shrinking and forbid
    // enlarging. A 1224 x 792 page on 792 x 612 paper scales by 792 / 1224, about 0.647, to 792 x
    // 512, leaving about 50 points above and below.
    const std::string content =
        helper.placeFormXObject(form, "/Fx0", QPDFObjectHandle::Rectangle(0, 0, width, height), true, true, false);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&out, content));
    return helper;
  }

  void AddPage(QPDF& out, QPDFPageDocumentHelper& outPages, int number, const PdfSideRequest& request) {
    const double shortSide = std::min(request.PaperWidth, request.PaperHeight);
    const double longSide = std::max(request.PaperWidth, request.PaperHeight);
    QPDFPageObjectHelper& source = pages.at(static_cast<size_t>(number - 1));
    const PdfPageSize size = SizeOf(source);
    const bool landscape = size.Width > size.Height;
    const double width = landscape ? longSide : shortSide, height = landscape ? shortSide : longSide;
    // Within a point of the paper is the paper's own size: kept as it is.
    const bool fits = std::fabs(size.Width - width) < 1 && std::fabs(size.Height - height) < 1;
    if (fits) {
      outPages.addPage(source, false);
    } else {
      outPages.addPage(Fitted(out, source, width, height), false);
    }
    // The turn is made on the copy in out, so the source keeps its rotation for later sides. A
    // fitted page goes from 0 to 180, a kept one at 270 to (270 + 180) % 360 = 90.
    if (request.TurnPages) {
      QPDFObjectHandle added = outPages.getAllPages().back().getObjectHandle();
      added.replaceKey("/Rotate", QPDFObjectHandle::newInteger((NormalRotation(added) + 180) % 360));
    }
  }
};

PdfSource::PdfSource(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfSource::~PdfSource() = default;

std::unique_ptr<PdfSource> PdfSource::Open(const std::string& hostPath, std::string& error) {
  auto impl = std::make_unique<Impl>();
  try {
    if (!EndsWhole(hostPath)) {
      error = "is truncated: the end of the file is missing";
      return nullptr;
    }
    impl->pdf.setSuppressWarnings(true);
    impl->pdf.processFile(hostPath.c_str());
    // A file with an empty user password opens without asking, yet its permissions may still
    // forbid printing.
    if (impl->pdf.isEncrypted() && !impl->pdf.allowPrintLowRes()) {
      error = "is protected: its maker does not allow it to be printed";
      return nullptr;
    }
    QPDFPageDocumentHelper document(impl->pdf);
    // NormalRotation reads /Rotate from the page alone, so a value held by a parent node must be
    // moved down before sizes are taken.
    document.pushInheritedAttributesToPage();
    // Form fields and stamps print as they are shown.
    document.flattenAnnotations(an_print);
    impl->pages = document.getAllPages();
    if (impl->pages.empty()) {
      error = "is damaged: it has no pages";
      return nullptr;
    }
    for (QPDFPageObjectHelper& page : impl->pages) {
      const PdfPageSize size = SizeOf(page);
      // Written as a negation so that a NaN side is refused too.
      if (!(size.Width >= 1 && size.Height >= 1)) {
        error = "is damaged: a page has no size";
        return nullptr;
      }
    }
  } catch (const QPDFExc& e) {
    error = e.getErrorCode() == qpdf_e_password ? "is protected by a password" : "is damaged: " + e.getMessageDetail();
    return nullptr;
  } catch (const std::exception& e) {
    error = std::string("is damaged: ") + e.what();
    return nullptr;
  }
  return std::unique_ptr<PdfSource>(new PdfSource(std::move(impl)));
}

int PdfSource::PageCount() const { return static_cast<int>(impl_->pages.size()); }

PdfPageSize PdfSource::Page(int page) const { return SizeOf(impl_->pages.at(static_cast<size_t>(page - 1))); }

std::string PdfSource::MakeSide(const PdfSideRequest& request, std::string& error) {
  try {
    QPDF out;
    out.emptyPDF();
    QPDFPageDocumentHelper outPages(out);
    // AddPage turns the number into an index, so the range is checked first; one bad number gives
    // up the whole side.
    for (int number : request.Pages) {
      if (number < 1 || number > PageCount()) {
        error = "has no page " + std::to_string(number);
        return {};
      }
      impl_->AddPage(out, outPages, number, request);
    }
    QPDFWriter writer(out);
    writer.setOutputMemory();
    // Copied streams may be read from the source only now, so a damaged one can still throw here,
    // and no partial bytes are returned.
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
  } catch (const QPDFExc& e) {
    error = "is damaged: " + e.getMessageDetail();
  } catch (const std::exception& e) {
    error = std::string("is damaged: ") + e.what();
  }
  return {};
}

std::string WritePdfFile(const std::string& hostPath, const std::string& bytes) {
  // A new file: an entry with the name (a symbolic link too) goes, and
  // O_EXCL refuses one planted meanwhile, so nothing is written through a
  // link.
  struct stat st;
  // A directory with the name is left alone, and open then fails with EEXIST.
  if (lstat(hostPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(hostPath.c_str());
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  FILE* file = fd < 0 ? nullptr : fdopen(fd, "wb");
  if (fd >= 0 && file == nullptr) close(fd);
  if (!file) return std::strerror(errno);
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  // errno is kept before fclose can change it. Buffered bytes may be written only in fclose, so a
  // full disk can first show up there.
  const int writeError = written == bytes.size() ? 0 : errno;
  if (std::fclose(file) != 0 && writeError == 0) return std::strerror(errno);
  return writeError == 0 ? std::string() : std::strerror(writeError);
}

std::vector<std::string> PdfPageTexts(const std::string& hostPath, std::string& error) {
  std::unique_ptr<poppler::document> document(poppler::document::load_from_file(hostPath));
  if (!document) {
    error = "cannot be read as a PDF document";
    return {};
  }
  if (document->is_locked()) {
    error = "is protected by a password";
    return {};
  }
  std::vector<std::string> texts;
  for (int i = 0; i < document->pages(); ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    // A page that cannot be made yields an empty string, so that texts[i] stays the text of page i
    // + 1.
    if (!page) {
      texts.emplace_back();
      continue;
    }
    const poppler::byte_array bytes = page->text(page->page_rect(), poppler::page::physical_layout).to_utf8();
    texts.emplace_back(bytes.begin(), bytes.end());
  }
  return texts;
}

}  // namespace tvx::host
