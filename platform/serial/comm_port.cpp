#include "platform/serial/comm_port.h"

#include <QDeadlineTimer>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace melodeck {

std::optional<CommSettings> CommSettings::Parse(const QString& text) {
  const QStringList parts = text.split(u',');
  if (parts.size() != 4) return std::nullopt;
  CommSettings s;
  bool ok = false;
  s.baud = parts[0].trimmed().toInt(&ok);
  if (!ok || s.baud <= 0) return std::nullopt;
  const QString parity = parts[1].trimmed().toLower();
  if (parity == u"n")
    s.parity = QSerialPort::NoParity;
  else if (parity == u"e")
    s.parity = QSerialPort::EvenParity;
  else if (parity == u"o")
    s.parity = QSerialPort::OddParity;
  else if (parity == u"m")
    s.parity = QSerialPort::MarkParity;
  else if (parity == u"s")
    s.parity = QSerialPort::SpaceParity;
  else
    return std::nullopt;
  const int bits = parts[2].trimmed().toInt(&ok);
  if (!ok || bits < 5 || bits > 8) return std::nullopt;
  s.dataBits = static_cast<QSerialPort::DataBits>(bits);
  const QString stop = parts[3].trimmed();
  if (stop == u"1")
    s.stopBits = QSerialPort::OneStop;
  else if (stop == u"1.5")
    s.stopBits = QSerialPort::OneAndHalfStop;
  else if (stop == u"2")
    s.stopBits = QSerialPort::TwoStop;
  else
    return std::nullopt;
  return s;
}

QString CommPortDevice(const QString& setting) {
  const QString s = setting.trimmed();
  if (s.startsWith(u'/')) return setting;  // a device path, as it is
  bool ok = false;
  const int n = s.toInt(&ok);
  if (!ok || n < 1) return {};
  return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

CommPort::CommPort() = default;

CommPort::~CommPort() { Close(); }

void CommPort::SetCommPort(int number) { device_ = QStringLiteral("/dev/ttyS%1").arg(number - 1); }

bool CommPort::SetSettings(const QString& text) {
  const std::optional<CommSettings> s = CommSettings::Parse(text);
  if (!s) return false;
  settings_ = *s;
  return true;
}

bool CommPort::Open() {
  Close(0);
  failed_ = false;
  error_.clear();
  if (device_.isEmpty()) {
    error_ = QStringLiteral("no device");
    return false;
  }
  auto port = std::make_unique<QSerialPort>();
  port->setPortName(device_);
  if (!port->open(QIODevice::ReadWrite)) {
    error_ = port->errorString();
    return false;
  }
  const QSerialPort::FlowControl flow = handshaking_ == 1   ? QSerialPort::SoftwareControl
                                        : handshaking_ >= 2 ? QSerialPort::HardwareControl
                                                            : QSerialPort::NoFlowControl;
  if (!port->setBaudRate(settings_.baud) || !port->setParity(settings_.parity) ||
      !port->setDataBits(settings_.dataBits) || !port->setStopBits(settings_.stopBits) || !port->setFlowControl(flow)) {
    error_ = port->errorString();
    return false;
  }
  // The modem lines after the open (the device raises DTR as it opens). A device without
  // them, such as a pseudo-terminal, refuses; that is no failure of the line.
  if (flow != QSerialPort::HardwareControl) port->setRequestToSend(rts_);
  port->setDataTerminalReady(dtr_);
  port->clearError();
  // Reads go through the port (it reads only what is there); writes do not (below).
  QObject::connect(port.get(), &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
    if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError)
      Fail(port_ ? port_->errorString() : QString());
  });
  port_ = std::move(port);
  return true;
}

void CommPort::Fail(const QString& why) {
  if (failed_) return;
  failed_ = true;
  error_ = why;
}

void CommPort::Close(int flushMs) {
  if (!port_) return;
  if (!failed_ && flushMs > 0) {
    const QDeadlineTimer deadline(flushMs);
    Push();
    while (!failed_ && !queue_.isEmpty() && !deadline.hasExpired()) {
      pollfd p{int(port_->handle()), POLLOUT, 0};
      if (poll(&p, 1, int(std::clamp<qint64>(deadline.remainingTime(), 1, 100))) < 0 && errno != EINTR) break;
      Push();
    }
  }
  queue_.clear();
  // The port is closed and deleted by its owner only: a signal of the close itself must not
  // find it half gone.
  std::unique_ptr<QSerialPort> port = std::move(port_);
  port->disconnect();
  port->close();
}

// Writes go to the device itself: QSerialPort reports a device that takes no more for the
// moment (EAGAIN) as the same resource error as a device that has gone.
void CommPort::Push() {
  while (PortOpen() && !failed_ && !queue_.isEmpty()) {
    const ssize_t n = ::write(int(port_->handle()), queue_.constData(), size_t(queue_.size()));
    if (n > 0) {
      queue_.remove(0, n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Fail(QString::fromLocal8Bit(strerror(errno)));
    return;  // the device takes no more for now
  }
}

bool CommPort::PortOpen() const { return port_ && port_->isOpen(); }

bool CommPort::Output(const QByteArray& bytes) {
  if (!PortOpen() || failed_) return false;
  queue_ += bytes;
  Push();
  return !failed_;
}

QByteArray CommPort::Input() {
  if (!PortOpen()) return {};
  if (!failed_)
    while (port_->waitForReadyRead(0)) {
    }
  return port_->readAll();
}

bool CommPort::WaitForInput(int ms) {
  if (!PortOpen()) return false;
  if (port_->bytesAvailable() > 0) return true;
  if (failed_) return false;
  return port_->waitForReadyRead(ms);
}

qint64 CommPort::OutBufferCount() {
  Push();
  return queue_.size();
}

}  // namespace melodeck
