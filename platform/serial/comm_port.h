#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <memory>
#include <optional>

namespace melodeck {

// The line settings text of a serial port: "115200,n,8,1" is baud rate, parity (n, e, o, m, s),
// data bits (5..8) and stop bits (1, 1.5, 2).
struct CommSettings {
  qint32 baud = 9600;
  QSerialPort::Parity parity = QSerialPort::NoParity;
  QSerialPort::DataBits dataBits = QSerialPort::Data8;
  QSerialPort::StopBits stopBits = QSerialPort::OneStop;

  // nullopt when the text is not such a setting.
  static std::optional<CommSettings> Parse(const QString& text);
};

// The device of a port setting: a port number N (1 and up) is /dev/ttyS<N-1>; a device path
// (starting with "/") is used as it is; anything else gives "".
QString CommPortDevice(const QString& setting);

// What a device on a serial line offers its user; tests put a fake in its place.
class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // Queues the bytes as one write. False when the line is not open or has failed.
  virtual bool Output(const QByteArray& bytes) = 0;
  // Everything received since the last call.
  virtual QByteArray Input() = 0;
  // Waits up to ms for bytes to arrive; true when some are there to be read by Input.
  virtual bool WaitForInput(int ms) = 0;
  // Bytes queued that the device has not taken yet.
  virtual qint64 OutBufferCount() = 0;
  // The device has failed since it was opened: nothing more goes out.
  virtual bool Failed() const = 0;
};

// A serial port with the properties of the serial communications control: the port, the line
// settings, handshaking, RTS and DTR, open and close, output and polled input. Nothing is
// signalled: input is read when asked for. Output never blocks: each Output hands the device
// as much as it takes at once, in one write, and keeps the rest queued; the queue goes on
// leaving at every later call and at Close. For the GUI thread only.
class CommPort final : public SerialLine {
 public:
  CommPort();
  ~CommPort();  // closes, as Close does
  CommPort(const CommPort&) = delete;
  CommPort& operator=(const CommPort&) = delete;

  // Set while the port is closed; they take effect at Open.
  void SetDevice(const QString& device) { device_ = device; }
  void SetCommPort(int number);  // /dev/ttyS<number-1>
  const QString& Device() const { return device_; }
  // False (nothing changed) when the text is not a settings text.
  bool SetSettings(const QString& text);
  // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both (taken as RTS/CTS).
  void SetHandshaking(int mode) { handshaking_ = mode; }
  void SetRTSEnable(bool on) { rts_ = on; }
  void SetDTREnable(bool on) { dtr_ = on; }

  // Opens the device with the settings, then sets RTS and DTR (lines a device does not have,
  // a pseudo-terminal's, are left alone). False, with ErrorString(), when it cannot be opened.
  bool Open();
  // Waits up to flushMs for queued output to leave, then closes. Harmless when closed.
  void Close(int flushMs = 500);
  bool PortOpen() const;

  bool Output(const QByteArray& bytes) override;
  // What the device holds is read now.
  QByteArray Input() override;
  bool WaitForInput(int ms) override;
  // The device is offered the queue first.
  qint64 OutBufferCount() override;
  // A USB adapter pulled out, an I/O error; Close still tidies up.
  bool Failed() const override { return failed_; }
  QString ErrorString() const { return error_; }

 private:
  void Fail(const QString& why);
  void Push();  // hands the device what it takes of the queue now

  std::unique_ptr<QSerialPort> port_;
  QString device_;
  CommSettings settings_;
  int handshaking_ = 0;
  bool rts_ = false;
  bool dtr_ = false;
  bool failed_ = false;
  QString error_;
  QByteArray queue_;
};

}  // namespace melodeck
