#!/usr/bin/env python3
"""Checks the reference service with an independent SOAP client (zeep):
starts sorvan-refservice on a free port, reads its WSDL and calls GetNews."""
import os
import subprocess
import sys

ACCESS = "zeep-check-access-text-000001"


def main():
    try:
        import zeep
    except ImportError:
        print("python3-zeep is not installed; skipping")
        return 77
    proc = subprocess.Popen([sys.argv[1], "--listen", "127.0.0.1:0"],
                            stdout=subprocess.PIPE, text=True,
                            env=dict(os.environ, SORVAN_ACCESS_TEXT=ACCESS))
    try:
        line = proc.stdout.readline().strip()
        assert line.startswith("listening on "), line
        address = line[len("listening on "):]
        client = zeep.Client("http://%s/uploads/dorvex/liveservice.asmx?wsdl" % address)
        news = client.service.GetNews(ACCESS, 0, "2.0")
        assert len(news) >= 30, len(news)
        fields = news[0].split("@@")
        assert len(fields) == 6 and fields[0].startswith("http://%s/pictures/" % address), fields
        detail = client.service.GetNewsDetail(ACCESS, int(fields[4]), "2.0")
        assert len(detail.split("@@")) == 5, detail
        try:
            client.service.GetNews("wrong", 0, "2.0")
            raise AssertionError("a wrong access text was accepted")
        except zeep.exceptions.Fault:
            pass
        print("zeep: GetNews answered %d records" % len(news))
        # Close the kept-alive connection so the service stops at once.
        client.transport.session.close()
        return 0
    finally:
        proc.terminate()
        proc.wait(timeout=10)


if __name__ == "__main__":
    sys.exit(main())
