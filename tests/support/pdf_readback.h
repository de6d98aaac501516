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

}  // namespace tvx::test
