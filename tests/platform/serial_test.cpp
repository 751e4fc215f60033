/*
 * Checks how CommPort reads its settings and moves bytes, with a pseudo terminal in place of a
 * serial line. The port opens the slave side while the test plays the device at the other end. The
 * fixture configures the port but leaves it closed, so a test can still change the device before
 * calling Open. Output may queue what the line cannot take yet, and Input hands over what has
 * arrived once.
 */
#include "platform/serial/comm_port.h"

#include "support/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include <termios.h>

namespace melodeck {
namespace {

TEST(CommPortSettings, DeviceOfAPortSetting) {
  // Port numbers count from 1 and devices from 0, so "4" becomes ttyS3. Blanks around a number are
  // ignored, a path under /dev/ passes unchanged, and an empty result means the setting names no
  // device.
  struct Case {
    const char* setting;
    const char* device;
  } cases[] = {
      {"1", "/dev/ttyS0"},      {"4", "/dev/ttyS3"},       {" 2 ", "/dev/ttyS1"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/serial/by-id/usb-x", "/dev/serial/by-id/usb-x"},
      {"0", ""},                {"-1", ""},                {"COM1", ""},
      {"", ""},                 {"ttyUSB0", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CommPortDevice(c.setting), QString(c.device)) << c.setting;
}

TEST(CommPortSettings, SettingsText) {
  const std::optional<CommSettings> s = CommSettings::Parse("115200,n,8,1");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->baud, 115200);
  EXPECT_EQ(s->parity, QSerialPort::NoParity);
  EXPECT_EQ(s->dataBits, QSerialPort::Data8);
  EXPECT_EQ(s->stopBits, QSerialPort::OneStop);
  // The parity letter is a capital here and small above: both are accepted.
  const std::optional<CommSettings> e = CommSettings::Parse("9600,E,7,2");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->parity, QSerialPort::EvenParity);
  EXPECT_EQ(e->dataBits, QSerialPort::Data7);
  EXPECT_EQ(e->stopBits, QSerialPort::TwoStop);
  // Exactly four valid fields are needed: too few, a fifth one, or a single bad value refuses the
  // whole text.
  for (const char* bad : {"", "115200", "115200,n,8", "fast,n,8,1", "115200,x,8,1", "115200,n,9,1", "115200,n,8,3",
                          "0,n,8,1", "115200,n,8,1,1"})
    EXPECT_FALSE(CommSettings::Parse(bad)) << bad;
}

class CommPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    port.SetDevice(pty.SlavePath());
    ASSERT_TRUE(port.SetSettings("115200,n,8,1"));
    port.SetHandshaking(0);
    port.SetRTSEnable(true);
    port.SetDTREnable(false);
  }
  // Declared before the port, so it is destroyed after it and the line outlives the port.
  test::PseudoTerminal pty;
  CommPort port;
};

TEST_F(CommPortTest, OpensWithTheLineSettingsAndWritesWholeLines) {
  ASSERT_TRUE(port.Open()) << port.ErrorString().toStdString();
  EXPECT_TRUE(port.PortOpen());
  // The line as the device sees it: 115200 baud, 8 bits, no parity, one stop bit, no flow control.
  const int fd = ::open(pty.SlavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  // These settings belong to the terminal, not to a descriptor, so this second descriptor sees
  // what the port has set.
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
  EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));  // CR LF leave as they are

  ASSERT_TRUE(port.Output("AT+R-0\r\n"));
  ASSERT_TRUE(port.Output("AT+B-0000FE00FF\r\n"));
  // The two commands are 8 and 17 bytes long with their line ends, 25 together.
  EXPECT_EQ(pty.Read(2000, [](const QByteArray& b) { return b.size() >= 25; }), "AT+R-0\r\nAT+B-0000FE00FF\r\n");
  EXPECT_EQ(port.OutBufferCount(), 0);
}

TEST_F(CommPortTest, InputIsReadWhenAskedFor) {
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.Input(), QByteArray());
  EXPECT_FALSE(port.WaitForInput(0));
  ASSERT_TRUE(pty.Write("Mode Normal\n"));
  EXPECT_TRUE(port.WaitForInput(2000));
  QByteArray got = port.Input();
  ASSERT_TRUE(pty.Write("OK"));
  // 14 is the 12 bytes of the first line plus "OK", which may arrive in pieces. The round limit
  // keeps a lost byte from hanging the test.
  for (int i = 0; i < 100 && got.size() < 14; ++i) {
    port.WaitForInput(20);
    got += port.Input();
  }
  EXPECT_EQ(got, "Mode Normal\nOK");
  EXPECT_EQ(port.Input(), QByteArray());  // read once
}

TEST_F(CommPortTest, FullLineQueuesAndCloseWaitsForTheQueue) {
  ASSERT_TRUE(port.Open());
  QByteArray big;
  for (int i = 0; i < 4000; ++i) big += "AT+B-0000FE00FF\r\n";  // 68,000 bytes, more than the line buffers
  ASSERT_TRUE(port.Output(big));
  EXPECT_GT(port.OutBufferCount(), 0);  // nobody reads: the rest waits, and that is no failure
  EXPECT_FALSE(port.Failed());
  ASSERT_TRUE(port.Output("AT+R-1\r\n"));
  big += "AT+R-1\r\n";
  QByteArray received;
  // Close blocks this thread while the queue drains, so another one must read. Started any
  // earlier, it could empty the queue before the checks above. The join makes the received bytes
  // ready to compare without a lock.
  std::thread reader([&] { received = pty.Read(10000, [&](const QByteArray& b) { return b.size() >= big.size(); }); });
  port.Close(5000);
  reader.join();
  EXPECT_FALSE(port.PortOpen());
  EXPECT_EQ(received.size(), big.size());
  EXPECT_TRUE(received == big);
  EXPECT_FALSE(port.Output("AT+R-1\r\n"));  // closed
}

TEST_F(CommPortTest, MissingDeviceDoesNotOpen) {
  port.SetDevice("/nonexistent/ttyS9");
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.PortOpen());
  EXPECT_FALSE(port.ErrorString().isEmpty());
  EXPECT_FALSE(port.Output("AT+R-1\r\n"));
  EXPECT_EQ(port.Input(), QByteArray());
  port.SetDevice("");
  EXPECT_FALSE(port.Open());
}

TEST_F(CommPortTest, VanishedDeviceFailsOnceAndStaysQuiet) {
  ASSERT_TRUE(port.Open());
  ASSERT_TRUE(port.Output("AT+R-0\r\n"));
  // Closing the master side acts like unplugging the device.
  pty.CloseMaster();
  bool failed = false;
  // The loss may show up while writing, handling events or reading, and not necessarily at once,
  // so each round tries all three.
  for (int i = 0; i < 200 && !failed; ++i) {
    port.Output("AT+B-0000FE00FF\r\n");
    QCoreApplication::processEvents();
    port.Input();
    failed = port.Failed();
  }
  EXPECT_TRUE(failed);
  EXPECT_FALSE(port.Output("AT+R-1\r\n"));
  port.Close();  // no wait on output that can no longer leave
  EXPECT_FALSE(port.PortOpen());
}

}  // namespace
}  // namespace melodeck
