#include "MainController/ApplicationRunner.h"

int main(int argc, char** argv)
{
    return runApplication(Edition::C, argc, argv);
}
