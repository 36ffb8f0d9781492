"""The native half of the Python module, built by the project's CMake
(target _wiremesh) into setuptools' build directory, for pip."""

import os
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        source = os.path.dirname(os.path.abspath(__file__))
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        target = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        subprocess.run(["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DBUILD_TESTING=OFF", "-DPython_EXECUTABLE=" + sys.executable,
                        "-DCMAKE_LIBRARY_OUTPUT_DIRECTORY=" + target], check=True)
        subprocess.run(["cmake", "--build", build, "--target", "_wiremesh", "-j",
                        str(min(os.cpu_count() or 1, 4))], check=True)
        built = os.path.join(build, "python", "wiremesh", os.path.basename(
            self.get_ext_fullpath(ext.name)))
        os.makedirs(target, exist_ok=True)
        self.copy_file(built, self.get_ext_fullpath(ext.name))


setup(ext_modules=[Extension("wiremesh._wiremesh", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
