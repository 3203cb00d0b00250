// The influence field of the stones on the board and the two kernels that define it.
// A Black stone at (a, b) adds kernel[a][b][x][y] to influence[x][y]; a White stone subtracts it.
// Nothing fills the kernels, so the field stays zero unless kernels are supplied.
#pragma once

#include <vector>

namespace gowb {

struct InfluenceField {
  double influence[19][19]{};
  std::vector<double> kernel19 = std::vector<double>(19 * 19 * 19 * 19, 0.0);
  std::vector<double> kernel9 = std::vector<double>(9 * 9 * 9 * 9, 0.0);

  double& k19(int a, int b, int x, int y) { return kernel19[((a * 19 + b) * 19 + x) * 19 + y]; }
  double& k9(int a, int b, int x, int y) { return kernel9[((a * 9 + b) * 9 + x) * 9 + y]; }

  void clear() {
    for (auto& col : influence)
      for (double& v : col) v = 0.0;
  }
  // Adds (sign +1) or subtracts (sign -1) the contribution of a stone at (a, b); size 19 or 9.
  void apply(int size, int a, int b, int sign) {
    for (int i = 0; i < size; ++i)
      for (int j = 0; j < size; ++j)
        influence[i][j] += sign * (size == 19 ? k19(a, b, i, j) : k9(a, b, i, j));
  }
};

}  // namespace gowb
