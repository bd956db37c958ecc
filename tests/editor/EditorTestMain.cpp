/*
 * Registers the shared GUI-runtime environment once for the whole test program.
 */
#include "EditorTestSupport.h"

namespace
{
const auto* guiEnvironment = testing::AddGlobalTestEnvironment (new quelm::test::JuceGuiEnvironment());
}
