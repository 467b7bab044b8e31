// Server identification through whole logins against a scripted peer:
// greeting, SYST reply and PWD reply give the server type, its version
// and its display name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/login_peer.h"
#include "support/login_session.h"

namespace ftptest {
namespace {

struct Identification {
  const char* label;
  const char* greeting;
  const char* syst;
  const char* pwd;
  WORD type;
  const char* hostName;
  const char* directory;
};

std::string caseName(const ::testing::TestParamInfo<Identification>& info) { return info.param.label; }

const char kUnixPwd[] = "257 \"/home/joe\" is current directory";

const Identification kTypes[] = {
    {"Unknown", "220 gateway ready", "500 SYST not understood", "257 \"SYS1.USER\"", 0, "FTP Server", "SYS1.USER"},
    {"Unix", "220 host FTP server ready", "215 UNIX Type: L8", kUnixPwd, 1, "Unix Server", "/home/joe"},
    {"UnixBsd", "220 host FTP server ready", "215 UNIX Type: L8 Version: BSD-44", kUnixPwd, 2, "Unix BSD Server",
     "/home/joe"},
    {"UnixBsdDotted", "220 host FTP server ready", "215 UNIX Type: L8 Version: BSD-4.4", kUnixPwd, 1, "Unix Server",
     "/home/joe"},
    {"BsdBanner", "220- *** /etc/motd of the host\n220 ready", "500 no", "257 \"/\"", 2, "Unix BSD Server", "/"},
    {"NetWare", "220 nw4 NetWare FTP Server v4.10 ready", "500 no", "257 \"/sys\"", 4,
     "Novell NetWare Server (version v4.10)", "/sys"},
    {"NetWareSyst", "220 nw FTP ready", "215 NetWare system type.", "257 \"SYS:/\"", 5, "Novell NetWare Server",
     "SYS:/"},
    {"WindowsNtUnix", "220 nt FTP ready", "215 Windows_NT version 3.5", "257 \"/users\"", 6,
     "Windows NT Server (Unix style)", "/users"},
    {"MultiNet", "220 vax MultiNet FTP Server Process V3.4(14) at Fri 2-Dec-94", "215 VMS MultiNet V3.4",
     "257 \"DISK$USER:[JOE]\" is current directory", 7, "MultiNet VMS Server (version V3.4)", "DISK$USER:[JOE]"},
    {"UltrixA", "220 ultrix FTP ready", "200 VMS VAX/VMS version 5.5", "257 DUA0:[JOE] is current directory.", 8,
     "VMS Ultrix Connection (mode A)", "DUA0:[JOE]"},
    {"Wollongong", "220 vax Wollongong FTP server (version 5.2) ready", "215 VMS", "257 \"DISK:[JOE]\"", 10,
     "Wollongong VMS Server (version 5.2)", "DISK:[JOE]"},
    {"CmuTek", "220 vax CMU-Tek FTP ready", "215 VMS", "257 \"DISK:[JOE]\"", 12, "VMS CMU Server", "DISK:[JOE]"},
    {"CmuSyst", "220 vax FTP ready", "215 CMU/VMS", "257 \"DISK:[JOE]\"", 12, "VMS CMU Server", "DISK:[JOE]"},
    {"VmsA", "220 Ftp Service Ready", "215 VMS", "257 \"DISK:[JOE]\"", 13, "VMS Server (Type A)", "DISK:[JOE]"},
    {"VmsB", "220 Service ready for new user", "215 VMS", "257 \"DISK:[JOE]\"", 14, "VMS Server (Type B)",
     "DISK:[JOE]"},
    {"Ondrel", "220 Ondrel FTP Server version 2.1 ready", "215 Ondrel FTP Server", "257 \"C:\\QFTP\"", 15,
     "Ondrel Windows Server (version 2.1)", "C:\\QFTP"},
    {"OndrelUnixPaths", "220 Ondrel FTP Server version 2.1 ready", "215 Ondrel FTP Server", "257 \"/c/qftp\"", 1,
     "Unix Server (version 2.1)", "/c/qftp"},
    {"WollongongDos", "220 Wollongong FTP ready", "500 no", "257 \"C:\\\"", 16, "Wollongong DOS Server", "C:\\"},
    {"WollongongDosRoot", "220 Wollongong FTP ready", "500 no", "257 \"/\"", 1, "Unix Server", "/"},
    {"NcsaDos", "220 PC Resident FTP server ready", "500 no", "257 \"C:\\DIR\"", 17, "NCSA DOS Server", "C:\\DIR"},
    {"Ka9q", "220 pc.lan FTP version 1.0 (KA9Q NOS) ready", "500 no", "257 \"/\"", 18, "KA9Q DOS Server (version 1.0)",
     "/"},
    {"WindowsNtDos", "220 nt FTP ready", "215 Windows_NT version 3.5", "257 \"C:\\users\"", 19,
     "Windows NT Server (DOS style)", "C:\\users"},
    {"WindowsNtRoot", "220 nt FTP ready", "215 Windows_NT version 3.5", "257 \"\\users\"", 19,
     "Windows NT Server (DOS style)", "\\users"},
    {"Os2", "220 os2 FTP ready", "215 OS/2 OS/2 Warp", "257 \"C:\\\"", 20, "OS/2 Server", "C:\\"},
    {"MacA", "220 Telnet Connection ready", "500 no", "257 \":Disk:\"", 21, "Mac Telnet Connection (Type A)", ":Disk:"},
    {"MacB", "220 Telnet Connection FTP Server v2.6 ready", "500 no", "257 \"Disk\"", 22,
     "Mac Telnet Connection (Type B) (version v2.6)", "Disk"},
    {"IbmVm", "220 vm FTP ready", "215 VM/ESA is the operating system", "257 \"JOE.191\"", 23, "IBM/VM Server",
     "JOE.191"},
    {"IbmMvs", "220 mvs FTP ready", "215 OS/MVS is the remote operating system", "257 \"'JOE.'\"", 24, "IBM/MVS Server",
     "'JOE.'"},
    {"As400", "220 as400 FTP ready", "215 OS/400 is the remote operating system", "257 \"QGPL\"", 26,
     "IBM AS/400 Server", "QGPL"},
    {"Tops20", "220 dec20 FTP ready", "215 TOPS20", "500 unused", 27, "TOPS20 Server", ""},
    {"Mts", "220 mts FTP server version 3.0 ready", "215 MTS", "257 \"JOE:\"", 28, "MTS Server", "JOE:"},
    {"Hp3000", "220 HP ARPA FTP Server [A0009H08] (C) Hewlett-Packard Co. 1990", "500 no",
     "251 MGR.SYS,PUB is the current directory", 29, "HP3000 Server", ""},
};

class ServerTypes : public ::testing::TestWithParam<Identification> {};

TEST_P(ServerTypes, ComeFromTheGreetingSystAndPwdReplies) {
  const Identification& c = GetParam();
  LoginPeer peer(c.greeting, plainLogin(c.syst, c.pwd));
  LoginSession login(peer.port());
  short result = login.login(FTPLOGIN_ALL, "joe", "secret");
  EXPECT_EQ(result, c.type ? 0 : FTPLOGIN_UNKNOWN_TYPE);
  EXPECT_EQ(login.s().serverType, c.type);
  EXPECT_EQ(LOBYTE(login.s().state), 9);
  EXPECT_EQ(login.hostName(), c.hostName);
  EXPECT_STREQ(login.s().currentDirectory, c.directory);
  EXPECT_EQ(login.f.settings.loggedIn, 1);
  bool sentPwd = false;
  for (const std::string& command : peer.commands()) sentPwd = sentPwd || command == "PWD";
  EXPECT_EQ(sentPwd, c.type != 27) << "TOPS20 is not asked for its directory";
  if (c.type) {
    EXPECT_EQ(login.texts(FTPN_OUTPUT).back(), "Assuming " + std::string(c.hostName));
    EXPECT_EQ(ftpcore::settings::wordValue(login.f.settings, ftpcore::settings::Group::Number, FTPNUM_SERVER_TYPE),
              c.type);
  } else {
    EXPECT_EQ(login.texts(FTPN_ERROR_LINE).back(), "Cannot determine server type");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ServerTypes, ::testing::ValuesIn(kTypes), caseName);

TEST(ServerTypesWithSettings, VictoriaCollegeListingsTurnAUnixServerIntoType3) {
  LoginPeer peer("220 host FTP server ready", plainLogin("215 UNIX Type: L8", kUnixPwd));
  LoginSession login(peer.port());
  login.setBoolean(FTPB_DURARERI_ROZARAR_OV, 1);
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "secret"), 0);
  EXPECT_EQ(login.s().serverType, 3);
  EXPECT_EQ(login.hostName(), "Unix Victoria College Server");
}

TEST(ServerTypesWithSettings, FilenamesOnlyHidesTheTypeAndSucceeds) {
  LoginPeer peer("220 gateway ready", plainLogin("500 no", "257 \"X\""));
  LoginSession login(peer.port());
  login.setBoolean(FTPB_FILENAMES_ONLY, 1);
  EXPECT_EQ(login.login(FTPLOGIN_ALL, "joe", "secret"), 0);
  EXPECT_TRUE(login.texts(FTPN_ERROR_LINE).empty());
}

}  // namespace
}  // namespace ftptest
