"""What the module's tests share."""
import pytest
import quarn


@pytest.fixture(scope="module")
def water():
    # The program's own method: the tests that take this fixture hold its figures.
    return quarn.load("WATER", method="QUARN")
