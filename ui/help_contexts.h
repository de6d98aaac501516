#pragma once
// The help contexts of the windows: F1 opens the manual at a context's "How
// to..." line, Shift+F1 at its "Reference..." line (viewer/help_index.h
// holds the lines, one pair per context, in this order).

namespace tvx {

enum HelpContext : int {
  kHelpUsingHelp = 0,
  kHelpMainScreen = 1,
  kHelpRemoveCodes = 2,
  kHelpListArguments = 3,
  kHelpPageLayout = 4,
  kHelpPageLayoutValues = 5,
  kHelpCustomCodes = 6,
  kHelpCodeByte = 7,
  kHelpPrinterSetup = 8,
  kHelpPrintSideOne = 9,
  kHelpPrintSideTwo = 10,
  kHelpPrintToTwoFiles = 11,
  kHelpPrintManual = 12,
  kHelpPrinterSetupError = 13,
  kHelpViewFile = 14,
  kHelpExit = 15,
  kHelpPause = 16,
  kHelpPrinterError = 17,
  kHelpCarriageWidth = 18,
  kHelpCancelQuestion = 19,
  kHelpPrinterQueue = 20,
  kHelpPaperPath = 21,
  kHelpReprintSheets = 22,
  kHelpCutSheet = 23,  // the paper instructions of a printer of single sheets
  kHelpPrintError = 24,
  kHelpConnectionLost = 25,  // the last-page question and the Take Out Sheets box
  kHelpPrinterUnfinished = 26,
  kHelpPdfDocument = 27,  // the note that a PDF document's pages print as they are
};

}  // namespace tvx
