#pragma once
// Reading printed PDF files back with poppler-utils, for tests.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace tvx::test {

// What a shell command writes on its standard output.
inline std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct Word {
  int Line, Column;
  std::string Text;
};

// Words of one page in reading order with their line (at 6 an inch) and
// column (at 10 pitch from lineLeft), from pdftotext's bounding boxes. A form
// placed on the sheet at sheet = shift + scale * form is read back in the
// form's points.
inline std::vector<Word> Words(const std::string& pdf, int page, double lineLeft, double scale = 1, double shiftX = 0,
                               double shiftY = 0) {
  const std::string xml =
      Output("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
  std::vector<Word> words;
  const std::regex word(
      R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="-?[0-9.]+" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it) {
    const double x = (std::stod((*it)[1]) - shiftX) / scale;
    const double middle = ((std::stod((*it)[2]) + std::stod((*it)[3])) / 2 - shiftY) / scale;
    words.push_back(
        {static_cast<int>(std::floor(middle / 12.0)), static_cast<int>(std::lround((x - lineLeft) / 7.2)), (*it)[4]});
  }
  std::sort(words.begin(), words.end(),
            [](const Word& a, const Word& b) { return std::tie(a.Line, a.Column) < std::tie(b.Line, b.Column); });
  return words;
}

inline std::string Layout(const std::string& pdf, int page) {
  return Output("pdftotext -layout -fixed 7.2 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf +
                "' -");
}

// The number of pages pdfinfo reports; -1 when it cannot read the file.
inline int PdfPages(const std::string& pdf) {
  const std::string info = Output("pdfinfo '" + pdf + "' 2>/dev/null");
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// The number after `label` on each page of a PDF (as "Page 3" at a foot),
// 0 for a page without one.
inline std::vector<int> NumbersAfter(const std::string& pdf, const std::string& label) {
  std::vector<int> numbers;
  const int pages = PdfPages(pdf);
  const std::regex pattern(label + "([0-9]+)");
  for (int p = 1; p <= pages; ++p) {
    std::smatch m;
    const std::string text = Layout(pdf, p);
    numbers.push_back(std::regex_search(text, m, pattern) ? std::stoi(m[1]) : 0);
  }
  return numbers;
}

// A document of `pages` pages of `lines` lines, each line naming its page
// and line ("P007 L12"), filled out to 60 characters.
inline std::string NumberedPages(int pages, int lines) {
  std::string document;
  char mark[32];
  for (int p = 1; p <= pages; ++p) {
    for (int l = 1; l <= lines; ++l) {
      std::snprintf(mark, sizeof mark, "P%03d L%02d ", p, l);
      std::string line = mark;
      while (line.size() < 60) line += "text ";
      document += line.substr(0, 60) + "\r\n";
    }
  }
  return document;
}

// Which numbered page a printed page holds whole: its number when the text
// has each of its lines once and in order and nothing of another page, else -1.
inline int WholePage(const std::string& text, int lines) {
  const std::regex mark("P([0-9]{3}) ?L([0-9]{2})");
  int page = 0, next = 1;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), mark); it != std::sregex_iterator(); ++it) {
    const int p = std::stoi((*it)[1]), l = std::stoi((*it)[2]);
    if (page == 0) page = p;
    if (p != page || l != next) return -1;
    ++next;
  }
  return page != 0 && next == lines + 1 ? page : -1;
}

}  // namespace tvx::test
