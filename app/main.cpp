/*
 * Hands control to runProgram and returns its result as exit code.
 */
#include "app/program.h"

int main()
{
    return runProgram();
}
