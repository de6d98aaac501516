/*
 * Collects the bodies of the objects first, then writes them one after another while noting the
 * byte offset of each, and builds the cross-reference table and trailer from those offsets. An
 * object's number is its place in the list, so the references written into the text hold only
 * while the order of the additions stays as it is.
 */
#pragma once
// Small PDF documents for tests, written by hand: one line of text on each
// page ("Document page N"), each page of its own size.
#include <cstdio>
#include <string>
#include <vector>

namespace tvx::test {

struct MadePage {
  double Width = 612;
  double Height = 792;
  int Rotate = 0;  // the page's /Rotate
};

inline std::string MakePdf(const std::vector<MadePage>& pages) {
  std::vector<std::string> objects;  // objects 1, 2, ...: catalog, page tree, font, then page and content pairs
  std::string kids;
  // Page i, counted from 0, is object 4 + 2i and its content 5 + 2i, after the three fixed
  // objects: the second page is 6, its content 7.
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  char number[64];
  for (size_t i = 0; i < pages.size(); ++i) {
    std::snprintf(number, sizeof number, "%.2f %.2f", pages[i].Width, pages[i].Height);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::string(number) + "] /Rotate " +
                      std::to_string(pages[i].Rotate) + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(5 + 2 * i) + " 0 R >>");
    // The baseline lies 100 points below the unrotated top edge, at 692 on Letter; a height under
    // 100 puts it below the page.
    const std::string text = "BT /F1 24 Tf 72 " + std::to_string(static_cast<int>(pages[i].Height) - 100) +
                             " Td (Document page " + std::to_string(i + 1) + ") Tj ET";
    objects.push_back("<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream");
  }
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // The count includes entry 0, the head of the free list, which has no object.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    // Each entry must be exactly 20 bytes, hence the blank before the newline.
    std::snprintf(number, sizeof number, "%010zu 00000 n \n", offset);
    pdf += number;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// n Letter pages.
inline std::string MakePdf(int pages) { return MakePdf(std::vector<MadePage>(static_cast<size_t>(pages))); }

}  // namespace tvx::test
