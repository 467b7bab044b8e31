// A small FTP peer on 127.0.0.1 that follows a script, for what no real
// server does on demand (a reply that never comes, a close in the middle
// of a reply, a flood). It runs on a thread of its own with blocking
// sockets; every step is bounded in time, and the peer stops by itself.
// A step that does not go as scripted ends the connections at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ftptest {

class ScriptedPeer {
 public:
  struct Step {
    enum Kind {
      Send,
      Expect,
      Close,
      Flood,
      ConnectData,
      AwaitRelease,
      SendData,
      EndData,
      Repeat,
      OfferPassive,
      OfferExtendedPassive,
      AcceptData
    } kind;
    std::string text;    // bytes to send, or the start of the expected command
    size_t count = 0;    // Flood, SendData: bytes; Repeat: times
    bool reset = false;  // EndData: a reset instead of an orderly close
  };

  static Step send(std::string bytes) { return {Step::Send, std::move(bytes)}; }
  // A PASV, EPSV or FEAT line met while another command is expected is answered
  // 502, as a server without passive mode or FEAT does, and is not among
  // received().
  static Step expect(std::string start) { return {Step::Expect, std::move(start)}; }
  // Listens for a data connection on 127.0.0.1 and answers "227 ... (" +
  // `reply` + ",p1,p2)" with that listener's port: `reply` is the host part
  // the peer claims, which need not be its own.
  static Step offerPassive(std::string hostPart) { return {Step::OfferPassive, std::move(hostPart)}; }
  // Listens like offerPassive and sends `reply` with "%p" replaced by the
  // listener's port ("229 Entering Extended Passive Mode (|||%p|)").
  static Step offerExtendedPassive(std::string reply) { return {Step::OfferExtendedPassive, std::move(reply)}; }
  // Accepts the client's connection on the listener of offerPassive.
  static Step acceptData() { return {Step::AcceptData, {}}; }
  static Step close() { return {Step::Close, {}}; }
  // Line-less filler bytes, `count` of them or until the client goes.
  static Step flood(size_t count) { return {Step::Flood, {}, count}; }
  // `text` sent `count` times over, or until the client goes.
  static Step repeat(std::string text, size_t count) { return {Step::Repeat, std::move(text), count}; }
  // Connects to the address of the last PORT command and never reads.
  static Step connectData() { return {Step::ConnectData, {}}; }
  // Waits until the test calls release().
  static Step awaitRelease() { return {Step::AwaitRelease, {}}; }
  // Writes `count` filler bytes, or the given bytes, on the data connection.
  static Step sendData(size_t count) { return {Step::SendData, {}, count}; }
  static Step sendData(std::string bytes) { return {Step::SendData, bytes, bytes.size()}; }
  // Ends the data connection: closed in order, or reset (a close with a
  // linger of zero).
  static Step closeData() { return {Step::EndData, {}, 0, false}; }
  static Step resetData() { return {Step::EndData, {}, 0, true}; }

  explicit ScriptedPeer(std::vector<Step> script);
  ~ScriptedPeer();

  unsigned short port() const { return port_; }
  // Lets the next awaitRelease step pass and returns once the step after
  // it has run (or the script has ended).
  void release();
  // Command lines received, without CR LF.
  std::vector<std::string> received() const;
  // False when a step did not go as scripted (an unexpected command).
  bool followedScript() const;

 private:
  void run();
  bool runStep(const Step& step);
  bool readLine(std::string* line);
  bool writeAll(const char* bytes, size_t length);
  // A fresh passive listener on 127.0.0.1: its port, or 0.
  unsigned listenForData();

  std::vector<Step> script_;
  int listener_ = -1;
  int control_ = -1;
  int data_ = -1;
  int passiveListener_ = -1;
  unsigned short port_ = 0;
  std::string pending_;
  std::string lastPort_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int releases_ = 0;
  bool parked_ = false;
  size_t parkedAt_ = 0;
  size_t stepsDone_ = 0;
  bool finished_ = false;
  bool followed_ = true;
  std::vector<std::string> received_;
  std::thread thread_;
};

}  // namespace ftptest
