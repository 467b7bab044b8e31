// FTPGETERRORSTRING over every code space.
#include <gtest/gtest.h>

#include <ftpcore.h>

#include <cstring>
#include <string>

namespace {

struct Case {
  short code;
  const char* text;
};

const Case kCases[] = {
    {3, "Communications error"},
    {15, "The request timed out."},
    {19, "This is not a valid FTP handle."},
    {22, "The session has stopped."},
    {51, "Can't resolve server name to an IP address."},
    {99, "Miscellaneous network error code."},
    {16401, "Login failed."},                           // the server-reply bit keeps the text
    {2102, "WINSOCK error: Connection reset by peer"},  // 10054 - 7952
    {2109, "WINSOCK error: Connection refused"},
    {3052, "WINSOCK error: Valid name but no data"},  // 11004
    {1059, "JSB error: Operation would block"},       // 35 + 1024
    {1085, "JSB error: Connection refused"},          // 61 + 1024
    {0x2004, "Client file does not exist."},          // no session: the engine's own text
    {46, "Unknown error code 46"},
    {-5, "WINSOCK error: Unknown error code -5"},
};

TEST(ErrorTexts, EveryCodeSpaceHasItsText) {
  for (const Case& c : kCases) {
    char buffer[128];
    short length = FTPGETERRORSTRING(0, c.code, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.text) << c.code;
    EXPECT_EQ(length, short(std::string(c.text).size())) << c.code;
  }
}

TEST(ErrorTexts, ASmallBufferGetsATruncatedTerminatedText) {
  char buffer[20];
  std::memset(buffer, '#', sizeof buffer);
  FTPGETERRORSTRING(0, 2102, buffer, 20);
  EXPECT_STREQ(buffer, "WINSOCK error: Conn");
  char tiny[8];
  std::memset(tiny, '#', sizeof tiny);
  FTPGETERRORSTRING(0, 46, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "Unknown");
}

}  // namespace
