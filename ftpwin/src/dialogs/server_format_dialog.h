// "Server Directory Format": how listings of the server are read, with the
// columns of each field picked from a sample listing line.
#pragma once

#include <ftpcore.h>

#include <string>
#include <vector>

namespace ftpwin::dialogs {

struct ServerFormatRequest {
  FTPSETTINGS* settings = nullptr;
  FTPHANDLE handle = 0;  // for the server type's own fields and New Sample
  FTPNOTIFY* notify = nullptr;
  bool loggedIn = false;
  std::vector<std::string> sampleLines;  // lines New Sample shows in turn
};

// The fields a sample line is picked into, in the order of their controls.
enum SampleField { kFieldName, kFieldDate, kFieldSize, kFieldAttributes, kSampleFields };
// Each field's start column and length keywords.
int fieldColumnKeyword(SampleField field);
int fieldLengthKeyword(SampleField field);
// What a field shows of the sample: `length` characters from the 1-based
// column, as far as the line has them.
std::string fieldSample(const std::string& line, int column, int length);
// The ruler the sample line starts as: "....:....1....:....2" to 200 columns.
std::string columnRuler();

// 1 after OK stored the format, 0 after Cancel.
int runServerFormatDialog(HWND owner, ServerFormatRequest& request);

}  // namespace ftpwin::dialogs
