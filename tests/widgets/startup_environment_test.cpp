/*
 * Checks that a plain logon name gives its own ini file and that unusable names give System.ini.
 */
#include "app/StartupEnvironment.h"

#include <gtest/gtest.h>

TEST(DataFilePath, LogonNameBesideTheExecutableOrSystemIni)
{
    EXPECT_EQ(dataFilePath("/opt/horolan", "alice"), "/opt/horolan/alice.ini");
    EXPECT_EQ(dataFilePath("/opt/horolan", ""), "/opt/horolan/System.ini");
    EXPECT_EQ(dataFilePath("/opt/horolan", "../etc/x"), "/opt/horolan/System.ini");
    EXPECT_FALSE(logonName().isEmpty());
}
