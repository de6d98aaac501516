/*
 * Puts together the help paragraphs on the environment and on file locations; the first is fixed
 * text, the second looks up the directories at the time of the call.
 */
#include "app/program_files_text.h"

#include "host/fs/program_files.h"

namespace tvx {

// Names too long for the 20-column label field stand on a line of their own, with the description
// below. The defaults told here are plain text, so a change to a default must be made here as
// well.
std::string EnvironmentHelp() {
  return "Environment:\n"
         "  TARVENIX_DRIVES   drive letters and their directories, such as\n"
         "                    'C=/home/ann/Documents,D=/media/ann/USB'; by default C: is /\n"
         "                    and D: on are the volumes under /media, /run/media and /mnt\n"
         "  TARVENIX_LPT1 .. TARVENIX_LPT3\n"
         "                    where each printer port prints: a device (/dev/usb/lp0),\n"
         "                    socket://HOST[:PORT], cups:QUEUE (cups: the default queue),\n"
         "                    pdf:DIR or file:PATH; LPT1 defaults to the first printer found\n"
         "  TARVENIX_LPT_TIMEOUT\n"
         "                    seconds a printer may take no data before it is\n"
         "                    reported (20)\n";
}

std::string ProgramFilesHelp() {
  const host::ProgramFileDirs dirs = host::LocateProgramFiles();
  std::string text = "Files:\n";
  if (dirs.Portable)
    text += "  (a portable copy: the program keeps its files beside itself)\n";
  else
    text +=
        "  (the program's directory is not this user's: files follow the XDG base\n"
        "  directories, made on first use)\n";
  // The labels are padded to 20 columns so that the paths line up.
  text += "  settings          " + dirs.Settings + "/TARVENIX.PRM\n";
  text += "  help index        " + dirs.HelpIndex + "/HELP.NDX\n";
  text += "  side files        " + dirs.SideFiles + "/SIDE1.PRN and SIDE2.PRN\n";
  text += "  manual            " + dirs.Manual + "/TARVENIX.DOC\n";
  return text;
}

}  // namespace tvx
