// TLS on sockets of the Windows Sockets module: extension calls that
// callers bind by name beside the socket calls. A context holds one side's
// configuration (client trust, or the server's certificate and key); a
// started socket then carries plaintext through RECV, SEND, SELECT,
// IOCTLSOCKET(FIONREAD) and the asynchronous notices, while the records
// on the wire are TLS 1.2 or later. A module without these entries simply
// offers no TLS.
#pragma once

#include <platform/winsock.h>

// Roles of a context.
#define WSATLS_CLIENT 1
#define WSATLS_SERVER 2

// Errors of TLS, beside the socket numbers; WSATLSERRORTEXT words each.
#define WSATLSBASEERR 10500
#define WSATLS_EHOSTNAME 10501     // the certificate names another host
#define WSATLS_EEXPIRED 10502      // the certificate has expired or is not yet valid
#define WSATLS_ESELFSIGNED 10503   // the certificate signs itself and is not trusted
#define WSATLS_EUNTRUSTED 10504    // no trusted authority signed the certificate
#define WSATLS_EHANDSHAKE 10505    // the handshake failed for another reason
#define WSATLS_EDROPPED 10506      // the peer closed the connection inside TLS
#define WSATLS_ENOTTLS 10507       // what the peer sent is not a TLS record
#define WSATLS_EOLDPROTOCOL 10508  // the peer offers only versions before TLS 1.2
#define WSATLS_ENOREUSE 10509      // a data connection did not resume the control session
#define WSATLS_ECERTIFICATE 10510  // the certificate or key file cannot be used
#define WSATLS_EKEYEXPOSED 10511   // the private key file is readable by group or others
#define WSATLS_EFINGERPRINT 10512  // the certificate is not the one trusted by fingerprint
#define WSATLS_ENOTSTARTED 10513   // the socket carries no TLS
#define WSATLS_ETRUNCATED 10514    // the peer closed after the handshake without TLS's closing alert
#define WSATLS_LASTERR 10514

// What a context is made from; unused paths stay null. A client checks the
// server's certificate against the system's authorities (or caFile as
// well) and the host name given to WSATLSSTART; a fingerprint, when given,
// is the one certificate trusted instead (SHA-256, hex, colons optional).
typedef struct WSATLSSETUP {
  WORD role;
  const char* caFile;
  const char* fingerprint;
  const char* certificateFile;  // server: PEM certificate (chain)
  const char* keyFile;          // server: PEM private key, owner-only
} WSATLSSETUP;

// What a finished handshake settled.
#define WSATLS_FINGERPRINT_LEN 96
typedef struct WSATLSINFO {
  WORD version;  // 0x0303 TLS 1.2, 0x0304 TLS 1.3
  WORD resumed;  // 1 when the session was resumed
  char cipher[64];
  char peerFingerprint[WSATLS_FINGERPRINT_LEN];  // SHA-256 of the peer certificate, "AB:CD:..."
} WSATLSINFO;

// A context handle (> 0), or SOCKET_ERROR with the error for WSAGETLASTERROR.
typedef int (*WSA_WSATLSCONTEXT)(const WSATLSSETUP* setup);
typedef int (*WSA_WSATLSFREECONTEXT)(int context);
// Starts the handshake on a connected socket. hostName (client) is checked
// against the certificate. resumeOf names a started socket of the same
// context: a client resumes its session, a server refuses a handshake that
// does not resume one of its sessions (WSATLS_ENOREUSE); INVALID_SOCKET for
// neither. Returns 0 when the handshake is done; on a non-blocking socket
// SOCKET_ERROR with WSAEWOULDBLOCK while it goes on, to be continued with
// WSATLSHANDSHAKE once the socket is ready (any readiness will do).
typedef int (*WSA_WSATLSSTART)(SOCKET s, int context, const char* hostName, SOCKET resumeOf);
typedef int (*WSA_WSATLSHANDSHAKE)(SOCKET s);
typedef int (*WSA_WSATLSQUERY)(SOCKET s, WSATLSINFO* info);
// Sends the closing alert; CLOSESOCKET sends it too when it has not gone.
typedef int (*WSA_WSATLSSHUTDOWN)(SOCKET s);
// The text of a TLS error number; the length written, 0 for another number.
typedef int (*WSA_WSATLSERRORTEXT)(int error, char* buffer, int capacity);
