// The session record behind an FTPHANDLE: all state of one client
// connection. It is an internal record (callers hold only the handle), so
// its fields are in natural alignment; the work area it owns is the part
// whose bytes callers see (FTPGETSTRING).
#pragma once

#include <ftpcore.h>
#include <platform/winsock.h>

#include <cstdint>

#include "servertypes/server_types.h"
#include "session/server_features.h"

namespace ftpcore {

// The state word: the live marker in the high byte, the login state in the
// low byte (1 not connected ... 9 logged in).
inline constexpr WORD kLiveMarker = 0x7B00;
inline constexpr WORD kNotConnectedState = 1;
inline constexpr WORD kLoggedIn = 9;
inline constexpr WORD kStateNotConnected = kLiveMarker | kNotConnectedState;

inline constexpr WORD kStackDos = FTPSTACK_DOS;
inline constexpr WORD kStackWinsock = FTPSTACK_WINSOCK;
inline constexpr WORD kStackJsb = FTPSTACK_JSB;

inline constexpr WORD kOptionAsync = FTPOPTION_ASYNC;
inline constexpr WORD kOptionAsyncOff = FTPOPTION_ASYNC_OFF;
inline constexpr WORD kOptionNoWorkArea = FTPOPTION_NO_WORK_AREA;

inline constexpr DWORD kWorkAreaSize = 2302;
inline constexpr size_t kWorkAreaGreeting = 0;
inline constexpr size_t kWorkAreaSampleLine = 132;
inline constexpr size_t kWorkAreaSnapshotA = 264;
inline constexpr size_t kWorkAreaSnapshotB = 1283;

inline constexpr int kReceiveBufferSize = 256;
inline constexpr int kReplyLineSize = 132;
inline constexpr int16_t kAsyncPending = -787;

// Windows Sockets entries in binding order.
enum WinsockEntry {
  wsAccept,
  wsBind,
  wsCloseSocket,
  wsConnect,
  wsIoctlSocket,
  wsGetSockName,
  wsHtons,
  wsInetAddr,
  wsListen,
  wsRecv,
  wsSelect,
  wsSend,
  wsSetSockOpt,
  wsShutdown,
  wsSocket,
  wsGetHostByAddr,
  wsGetHostByName,
  wsGetHostName,
  wsGetLastError,
  wsFdIsSet,
  wsAsyncGetHostByAddr,
  wsAsyncGetHostByName,
  wsAsyncSelect,
  wsCancelAsyncRequest,
  kWinsockEntryCount
};

// The IPv6 entries of later socket modules, bound when the module has them
// (a module without them carries IPv4 only, as JSB does).
enum Winsock6Entry { ws6GetAddrInfo, ws6FreeAddrInfo, ws6InetPton, ws6InetNtop, kWinsock6EntryCount };

// JSB entries in binding order.
enum JsbEntry {
  jsbAccept,
  jsbBind,
  jsbCloseSocket,
  jsbConnect,
  jsbFcntl,
  jsbGetSockName,
  jsbHtons,
  jsbInetAddr,
  jsbListen,
  jsbRecv,
  jsbSelect,
  jsbSend,
  jsbSetSockOpt,
  jsbShutdown,
  jsbSocket,
  jsbGetHostByAddr,
  jsbGetHostByName,
  kJsbEntryCount
};

// The date and number conventions from [intl] (FTPINITDATEFORMAT).
struct DateFormat {
  WORD fourDigitYear;
  WORD twoDigitMonth;
  WORD twoDigitDay;
  WORD dateOrder;  // 1 year first, 2 day first, 3 month first
  WORD listingWord;
  char dateSeparator[2];
  char timeSeparator[2];
  char decimalCopy[2];
  char decimalSeparator[2];
  char morningSuffix[8];
  char afternoonSuffix[8];
  WORD decimalDigits;
  WORD leadingZero;
  WORD clock24;
  WORD hourLeadingZero;
};

// The reply being read across readReplyLine calls: when it began to be
// due and what it has brought so far, so that a server cannot keep one
// reply going past the session timeout or grow it without end.
struct ReplyProgress {
  BYTE open;   // lines of this reply were returned and its end is still to come
  BYTE timed;  // `deadline` holds (TIMEOUT-SESSION is not 0)
  DWORD deadline;
  DWORD lines;
  DWORD bytes;
};

struct DosRequestBlock;  // transport/dos_requests.h
struct TlsState;         // session/tls_state.h

struct Session {
  WORD state;
  WORD stackKind;
  WORD options;
  WORD stackVersion;
  HGLOBAL workAreaHandle;
  char* workArea;
  BYTE localAddress[4];
  WORD dataPort;
  DWORD dosDataBuffer;
  HGLOBAL dataBufferHandle;
  BYTE* dataBuffer;
  WORD dataBufferSize;
  WORD stackReady;
  DWORD dosControlBlock;
  BYTE* controlBlock;
  HGLOBAL requestBlockAHandle;
  DosRequestBlock* requestBlockA;  // the control connection (stack kind 1)
  HGLOBAL requestBlockBHandle;
  DosRequestBlock* requestBlockB;  // the data connection
  WORD stackVendor;
  int16_t controlSocket;
  int16_t dataSocket;
  BYTE listenerCreated;
  BYTE dataSetUp;
  BYTE dataAccepted;
  BYTE dataMode;
  BYTE busy;
  BYTE interpreterByte1;
  BYTE holdOutput;
  DWORD nextTick;
  FTPNOTIFY* notify;
  char receiveBuffer[kReceiveBufferSize];
  int16_t receiveCount;
  char pendingReplyCode[3];
  ReplyProgress reply;
  WORD dosDataCount;
  BYTE interpreterByte2;
  char replyLine[kReplyLineSize];
  BYTE serverClockValid;
  BYTE serverClock[6];
  WORD sampleLineCount;
  WORD serverType;  // a ServerType, or kTypeSettingUp
  WORD listingStyle;
  WORD bannerType;  // a ServerType
  WORD serverVersionNumber;
  BYTE tokenListingOff;  // FTPSV_TOKEN_LISTING 0: no token reading of listing lines
  char serverVersionText[21];
  BYTE defaultColumns;
  BYTE pathFlags[2];
  WORD serverTraits;  // kTrait... bits
  WORD detectedColumns;
  char wildcards[2];
  BYTE pathDepth;
  char currentDirectory[60];
  BYTE profilesLoaded;
  HLOCAL profilesHandle;
  WORD profile;
  char transferParams[4];
  HWND statusWindow;
  WORD fileError;
  DWORD cancelTime;
  BYTE flushPending;
  BYTE dataCancel;
  BYTE cancelRequested;
  BYTE busyShown;
  BYTE escalated;
  BYTE disconnectRequested;
  DWORD escalationTime;
  BYTE interpreterByte3;
  BYTE timedOut;
  int16_t asyncStatus;
  DateFormat dateFormat;
  WORD today[3];
  SOCKADDR_IN controlAddress;
  SOCKADDR_IN dataAddress;
  FARPROC winsockEntries[kWinsockEntryCount];
  FARPROC winsockSendFromFile;  // a module's own addition: null where it lacks it
  SOCKADDR_IN jsbControlAddress;
  SOCKADDR_IN jsbDataAddress;
  WORD nextDataPort;
  FARPROC jsbEntries[kJsbEntryCount];
  BYTE passiveData;         // the data connection is being or was connected by this side
  BYTE passiveRefused;      // the server refused PASV; PORT for the rest of the connection
  ServerFeatures features;  // the answer to FEAT after this connection's login
  BYTE featuresOff;         // FTPSV_ASK_FEATURES 0: FEAT is never sent
  FARPROC winsock6Entries[kWinsock6EntryCount];
  // The control connection is IPv6: its peer and local address, for EPSV,
  // EPRT and the connection's information.
  BYTE controlV6;
  SOCKADDR_IN6 controlAddress6;
  SOCKADDR_IN6 localAddress6;
  TlsState* tls;                // made at the first use (tlsState)
  BYTE extendedPassiveOff;      // FTPSV_EXTENDED_PASSIVE 0: PASV even where EPSV is offered
  BYTE extendedPassiveRefused;  // the server refused EPSV; PASV for the rest of the connection
  BYTE sizeAndDateOff;          // FTPSV_SIZE_AND_DATE 0: no SIZE or MDTM
  BYTE resumeFailsOnRefusal;    // FTPSV_RESUME_FULL_ON_REFUSAL 0
  BYTE serverDatesKept;         // FTPSV_SERVER_DATES 1: fetched files take the server's date (MDTM)
};

// The record behind a handle, or null for a stale or invented handle.
Session* findSession(FTPHANDLE handle);
void insertSession(FTPHANDLE handle, Session* session);
void eraseSession(FTPHANDLE handle);

bool isSocketStack(const Session& s);

}  // namespace ftpcore
