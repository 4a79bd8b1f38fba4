/*
 * Checks that a default-constructed Status reports success through isOk().
 */
#include "paradox/status.h"

#include <gtest/gtest.h>

TEST(Status, DefaultIsOk) { EXPECT_TRUE(paradox::Status().isOk()); }
