/*
 * Hands the command line to zelmora::runApplication and exits with its result.
 */
#include "editions/c/ZelmoraProgram.h"

int main(int argc, char** argv)
{
    return zelmora::runApplication(argc, argv);
}
