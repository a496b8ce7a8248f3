/*
 * Tests the console prompts by swapping the shared console for string streams: answers read as a
 * line's first letter upper-cased, with an empty line as a blank; numbers are asked again until
 * they are readable and in range; the bell is written; and end of input exits the process.
 */
#include "common/console.hpp"

#include <gtest/gtest.h>

#include <sstream>

using namespace common;

namespace {

// Restores the previous console on destruction, so each test leaves the shared console as it found
// it.
struct Redirect {
    std::istringstream in;
    std::ostringstream out;
    Console saved = console();
    explicit Redirect(const std::string& text) : in(text) { console() = Console{&in, &out}; }
    ~Redirect() { console() = saved; }
};

TEST(Console, AnswersAndRepeats)
{
    Redirect r("y\n\nabc\n\r\n 2.5\nx\n7\n");
    EXPECT_EQ(read_letter(), 'Y');
    EXPECT_EQ(read_letter(), ' ');           // <Enter>
    EXPECT_EQ(read_letter(), 'A');
    EXPECT_EQ(read_letter(), ' ');           // CR LF line is empty too
    EXPECT_FLOAT_EQ(ask_real(" X="), 2.5f);
    EXPECT_EQ(ask_int(" N="), 7);            // "x" is unreadable: asked again
    EXPECT_EQ(r.out.str(), " X= N= N=");
}

TEST(Console, WholeNumberWithinARange)
{
    Redirect r("-5\n2147483647\n99999999999\n1e39\n12\n");
    // Out-of-range values get the range message, while unreadable ones are only asked again.
    EXPECT_EQ(ask_int(" N=", 0, 5000), 12);
    EXPECT_EQ(r.out.str(), " N= Enter a Number from 0 to 5000\n N= Enter a Number from 0 to 5000\n N= N= N=");
}

TEST(Console, BellIsCharacterSeven)
{
    Redirect r("");
    bell();
    EXPECT_EQ(r.out.str(), "\a");
}

TEST(ConsoleDeathTest, EndOfInputEndsTheRun)
{
    // Never an endless re-prompt: end of input at a number prompt stops.
    EXPECT_EXIT(
        {
            Redirect r("abc\n");
            ask_real(" Enter Scale=");
        },
        testing::ExitedWithCode(eof_status), "End of input");
}

} // namespace
