// Page pictures: PNG files named after the page, in the working directory.
#pragma once
struct Works;
void getPng(Works* works, int toBackground);
