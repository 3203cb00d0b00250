# Put first on PYTHONPATH, this makes `import numpy` fail as on a machine without NumPy (for the
# test that a required tool's absence fails the NumPy tests instead of skipping them).
raise ImportError("numpy is hidden for this test")
